// The onboarding screens in the real App for a signed-in person (stand-in backend), with the
// auto-connect step's catalogue and connection played by the test: what each step shows, that
// every control is named and reached by Tab, that motion stops while nobody can see it, and the
// introduction's choice.

#include "core/async/clock.h"
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "features/onboarding/providers/auto_connect_notifier.h"
#include "features/onboarding/providers/auto_connect_services.h"
#include "features/onboarding/providers/onboarding_notifier.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "shared/services/snackbar_queue.h"
#include "support/app_view.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QDir>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace std::chrono_literals;

namespace {

// The catalogue and the connection, answering at once: one server, and an attempt that ends in
// `outcome`.
class ScriptedCatalogueConnection : public AutoConnectServices {
public:
    // Read at the moment of each attempt, so a test can let the first one fail and set Connected
    // before the retry.
    VpnConnectionState outcome = VpnConnectionState::Error;
    int connects = 0;

    QCoro::Task<> refreshServers() override { co_return; }
    // Offers a server on each call, so the step always gets as far as connecting and the end
    // depends on `outcome` alone.
    QCoro::Task<std::optional<ServerModel>> selectBestServer() override {
        co_return ServerModel::fromJson(QJsonObject{{"id", "de-1"},
                                                    {"name", "Frankfurt"},
                                                    {"country", "Germany"},
                                                    {"countryCode", "DE"},
                                                    {"hostname", "de-1.example.test"}});
    }
    QCoro::Task<> connect(ServerModel, VpnProtocol) override {
        ++connects;
        // The state changes before the signal goes out, because a listener that answers by reading
        // connectionState() must find the new value.
        m_state = outcome;
        emit connectionStateChanged();
        co_return;
    }
    VpnConnectionState connectionState() const override { return m_state; }

private:
    VpnConnectionState m_state = VpnConnectionState::Disconnected;
};

// Members are destroyed in reverse order, so the backend, the directory and the secure store
// outlive the scope that uses them. Each test makes its own Fixture and calls start() before any
// other helper, since the helpers dereference the view.
struct Fixture {
    BackendSim sim;
    QTemporaryDir dir;
    MemorySecureStore secure;
    AppScope scope;
    // Borrowed: the scope owns the object. Null until start() has installed it.
    ScriptedCatalogueConnection *services = nullptr;
    std::unique_ptr<QQuickView> view;

    // Reports failure through its result, so that the test can stop at its own QVERIFY.
    // `beforeHome` is how long the finished auto-connect page stays before the app goes home; a
    // test that inspects that page passes a longer time.
    bool start(const QString &theme = QStringLiteral("dark"), std::chrono::milliseconds beforeHome = 100ms) {
        if (!sim.start())
            return false;
        // A stored session makes the app start signed in, and with the onboarding not yet done it
        // opens the permission step.
        runTask(
            secure.write(QStringLiteral("session_token"), QStringLiteral("demo-session-3b9f1c7e5a2d4086")));
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        // The theme has to be written before the app reads it at start-up, and before the next
        // line moves the store away and leaves `prefs` null.
        runTask(prefs->setString(QStringLiteral("theme_mode"), theme));
        scope.override<PreferenceStore>(std::move(prefs));
        auto endpoints = std::make_unique<Endpoints>(Endpoints::fromEnvironment());
        endpoints->backendBaseUrl = sim.baseUrl();
        endpoints->appSocket = dir.filePath(QStringLiteral("app.sock"));
        scope.override<Endpoints>(std::move(endpoints));
        scope.override<SecureStore>(&secure);
        scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
        auto scripted = std::make_unique<ScriptedCatalogueConnection>();
        // The raw pointer is taken before the move, which empties `scripted`.
        services = scripted.get();
        scope.override<AutoConnectServices>(std::move(scripted));
        // Comes after the services override, because the notifier keeps what get() returns here;
        // in the other order it would not be given the scripted services. The router is looked up
        // when the callback is called.
        scope.override<AutoConnectNotifier>(std::make_unique<AutoConnectNotifier>(
            scope.get<AutoConnectServices>(), scope.get<OnboardingNotifier>(), scope.get<Clock>(),
            [this](const QString &path) { scope.get<Router>().go(path); },
            AutoConnectNotifier::Timings{50ms, 50ms, 50ms, beforeHome}));
        AppScope::setCurrent(&scope);
        runTask(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("es")));
        QString error;
        view = showAppView(1100, 720, &error);
        if (!view) {
            qWarning().noquote() << error;
            return false;
        }
        // Signed in with the onboarding due: the start opens its first step.
        return settledOn(QStringLiteral("vpnPermissionScreen"));
    }
    ~Fixture() {
        // The window is destroyed while the scope is still alive and current. This also works
        // after a start() that failed early, when there is no view to reset.
        view.reset();
        AppScope::setCurrent(nullptr);
    }

    Router &router() { return scope.get<Router>(); }
    QQuickItem *find(const QString &name) const { return findItem(view->rootObject(), name); }
    bool shown(const QString &name) const {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    bool settledOn(const QString &name, int timeout = 10000) {
        if (!QTest::qWaitFor([&] { return shown(name); }, timeout))
            return false;
        // Visible does not yet mean at rest, so the page transition gets 400 ms to end before a
        // test clicks or counts controls.
        QTest::qWait(400);
        return true;
    }
    void click(const QString &name) {
        QQuickItem *item = find(name);
        QVERIFY2(item && item->isVisible(), qPrintable(name));
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    void shot(const QString &name) {
        const QString dirPath = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
        if (dirPath.isEmpty())
            return;
        QTest::qWait(900);
        QDir().mkpath(dirPath);
        view->grabWindow().save(dirPath + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Every visible control under `screen` that takes the keyboard focus.
    QList<QQuickItem *> controls(const QString &screen) const {
        QList<QQuickItem *> found;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            // Stops at a hidden item and skips everything below it. A screen that is not found
            // gives an empty list.
            if (!item || !item->isVisible())
                return;
            // A disabled control is left out, as Tab skips it too: the introduction's back button
            // is not counted on the first page.
            if (item->activeFocusOnTab() && item->isEnabled())
                found << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(find(screen));
        return found;
    }
    // Presses Tab around the page; the controls that took the focus.
    QSet<QQuickItem *> reachedByTab(int presses) {
        // A set, because going round the page more than once meets the same controls again.
        QSet<QQuickItem *> reached;
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(view.get(), Qt::Key_Tab);
            if (QQuickItem *focused = view->activeFocusItem())
                reached << focused;
        }
        return reached;
    }
    // Each control is named for a screen reader and reached by Tab.
    void checkKeyboardAndNames(const QString &screen, int expected) {
        const QList<QQuickItem *> all = controls(screen);
        QCOMPARE(all.size(), expected);
        // Two rounds and two spare presses, since the focus may start anywhere: 2 controls get 6
        // presses and 7 get 16. The focus is left wherever the last press put it.
        const QSet<QQuickItem *> reached = reachedByTab(2 * expected + 2);
        for (QQuickItem *control : all) {
            QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(control);
            // The name must not be empty; a failure prints the object name to tell which control
            // it was.
            QVERIFY2(a11y && !a11y->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
            QVERIFY2(reached.contains(control), qPrintable(control->objectName()));
        }
    }
};

const QString kHome = QStringLiteral("/home");

} // namespace

class TestOnboardingScreens : public QObject {
    Q_OBJECT
private slots:
    void stepsInBothThemes_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << QStringLiteral("dark");
        QTest::newRow("light") << QStringLiteral("light");
    }
    // The permission step, then an auto-connect that fails (retry by keyboard), then succeeds.
    void stepsInBothThemes() {
        QFETCH(QString, theme);
        Fixture f;
        // Holds the finished page for 1500 ms, which leaves room for the 900 ms that a screenshot
        // waits before the app goes home.
        QVERIFY(f.start(theme, 1500ms));
        f.shot(QStringLiteral("vpn-permission-") + theme);
        f.checkKeyboardAndNames(QStringLiteral("vpnPermissionScreen"), 2);

        // The battery step passes on by itself; the attempt fails.
        QTest::keyClick(f.view.get(), Qt::Key_Tab);
        f.click(QStringLiteral("vpnStepMainButton"));
        // The scripted outcome is still Error, so the step ends with the retry button in place of
        // going home.
        QVERIFY(f.settledOn(QStringLiteral("autoConnectRetryButton")));
        QCOMPARE(f.router().location(), QStringLiteral("/onboarding/auto-connect"));
        QCOMPARE(f.find(QStringLiteral("autoConnectLine"))->property("text").toString(),
                 AutoConnectNotifier::kConnectFailed);
        QCOMPARE(f.find(QStringLiteral("autoConnectTitle"))->property("text").toString(),
                 QStringLiteral("No se pudo conectar"));
        f.shot(QStringLiteral("auto-connect-error-") + theme);
        f.checkKeyboardAndNames(QStringLiteral("autoConnectScreen"), 2);
        // A failed attempt does not complete the onboarding; it would still be due at the next
        // start.
        QVERIFY(f.scope.get<OnboardingNotifier>().shouldShowOnboarding());

        // Retry from the keyboard; this time the tunnel comes up.
        f.services->outcome = VpnConnectionState::Connected;
        QQuickItem *retry = f.find(QStringLiteral("autoConnectRetryButton"));
        // The focus is placed directly, so that the Return key alone has to trigger the retry,
        // without the mouse.
        retry->forceActiveFocus();
        QTest::keyClick(f.view.get(), Qt::Key_Return);
        // Polls the title, not the route, to catch the success page before it leaves by itself.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return f.find(QStringLiteral("autoConnectTitle"))->property("text") == "Estas protegido!";
            },
            5000));
        QQuickItem *particles = f.find(QStringLiteral("autoConnectParticles"));
        QVERIFY(particles->property("running").toBool());
        f.shot(QStringLiteral("auto-connect-done-") + theme);
        // One failed attempt and one retry; a third would mean that a key press or the step itself
        // had connected twice.
        QCOMPARE(f.services->connects, 2);
        QVERIFY(QTest::qWaitFor([&] { return f.router().location() == kHome; }, 5000));
        QVERIFY(!f.scope.get<OnboardingNotifier>().shouldShowOnboarding());
    }

    void motionStopsWhileTheWindowIsHidden() {
        Fixture f;
        // With 60 seconds before home, the success page and its particles stay in place for the
        // whole test, so the pointer below remains valid.
        QVERIFY(f.start(QStringLiteral("dark"), 60s));
        f.services->outcome = VpnConnectionState::Connected;
        f.click(QStringLiteral("vpnStepMainButton"));
        QVERIFY(QTest::qWaitFor([&] { return f.shown(QStringLiteral("autoConnectParticles")); }, 5000));
        QQuickItem *particles = f.find(QStringLiteral("autoConnectParticles"));
        QVERIFY(particles->property("running").toBool());
        // The window system reports the new state later, so the check after this polls.
        f.view->showMinimized();
        QTRY_VERIFY(!particles->property("running").toBool());
        // The motion has already stopped, so this can be checked at once: going from minimized to
        // hidden must not start it again.
        f.view->hide();
        QVERIFY(!particles->property("running").toBool());
        f.view->show();
        QTRY_VERIFY(particles->property("running").toBool());
    }

    void dashboardAfterAnErrorLeavesTheOnboardingForGood() {
        Fixture f;
        QVERIFY(f.start());
        f.click(QStringLiteral("vpnStepSecondaryButton"));
        // The Fixture's connection fails by default, which is what brings up the dashboard button.
        QVERIFY(f.settledOn(QStringLiteral("autoConnectDashboardButton")));
        f.click(QStringLiteral("autoConnectDashboardButton"));
        QVERIFY(QTest::qWaitFor([&] { return f.router().location() == kHome; }, 5000));
        // The error alone leaves the onboarding due, as the themes test shows; choosing the
        // dashboard is what completes it.
        QVERIFY(!f.scope.get<OnboardingNotifier>().shouldShowOnboarding());
        // Comparing with an optional tells a stored true from a key that was never written.
        QCOMPARE(f.scope.get<PreferenceStore>().getBool(QStringLiteral("vpn_permission_skipped")),
                 std::optional<bool>(true));
    }

    void introductionAsksForAChoiceAndStoresTheLastOne() {
        Fixture f;
        QVERIFY(f.start());
        // A start with a session opens the permission step, so the introduction has to be opened
        // by its route.
        f.router().go(QStringLiteral("/onboarding"));
        QVERIFY(f.settledOn(QStringLiteral("onboardingScreen")));
        f.shot(QStringLiteral("introduction-1"));
        // The same item is kept through all the pages; its label changes from "Siguiente" to
        // "Empezar" on the last one.
        QQuickItem *main = f.find(QStringLiteral("onboardingMainButton"));
        QCOMPARE(main->property("label").toString(), QStringLiteral("Siguiente"));
        QVERIFY(!f.find(QStringLiteral("onboardingBackButton"))->isEnabled());
        f.checkKeyboardAndNames(QStringLiteral("onboardingScreen"), 2);

        f.click(QStringLiteral("onboardingMainButton"));
        // The index counts from 0, so 1 is the second page and the 3 set further down is the
        // fourth and last.
        QTRY_COMPARE(f.find(QStringLiteral("onboardingPager"))->property("currentIndex").toInt(), 1);
        // The index changes before the slide has finished; the wait keeps the next picture and
        // click off a moving page.
        QTest::qWait(600);
        f.shot(QStringLiteral("introduction-2"));
        f.click(QStringLiteral("onboardingMainButton"));
        QTest::qWait(600);
        f.shot(QStringLiteral("introduction-3"));

        // A swipe to the last page changes the main action as the button would.
        QVERIFY(f.find(QStringLiteral("onboardingPager"))->setProperty("currentIndex", 3));
        QTRY_COMPARE(main->property("label").toString(), QStringLiteral("Empezar"));
        QTest::qWait(600);
        // The last page adds the use-case choices to the controls that Tab must reach, so the
        // count rises from 2 to 7.
        f.checkKeyboardAndNames(QStringLiteral("onboardingScreen"), 7);

        // Pressed with nothing chosen: the app answers with a message and must not store a choice
        // or mark the introduction done.
        f.click(QStringLiteral("onboardingMainButton"));
        QTRY_VERIFY(f.scope.get<SnackbarQueue>().showing());
        QCOMPARE(f.scope.get<SnackbarQueue>().text(), QStringLiteral("Elige una opción"));
        // Start-up seeds the key with false; nothing else was stored.
        QCOMPARE(f.scope.get<PreferenceStore>().getBool(QStringLiteral("onboarding_done")),
                 std::optional<bool>(false));
        QVERIFY(!f.scope.get<PreferenceStore>().containsKey(QStringLiteral("selected_use_case")));

        f.click(QStringLiteral("useCase:streaming"));
        // A second choice replaces the first, so "all" ends up selected and "streaming" is
        // released.
        f.click(QStringLiteral("useCase:all"));
        QQuickItem *all = f.find(QStringLiteral("useCase:all"));
        QVERIFY(all->property("selected").toBool());
        // The selection must also reach a screen reader as a checked state, not just show on the
        // screen.
        QVERIFY(QAccessible::queryAccessibleInterface(all)->state().checked);
        QVERIFY(!f.find(QStringLiteral("useCase:streaming"))->property("selected").toBool());
        f.shot(QStringLiteral("introduction-4"));
        f.click(QStringLiteral("onboardingMainButton"));
        // Polled, because the click returns before the choice is sure to be stored. The value is
        // the part of the item's name after the colon.
        QTRY_COMPARE(f.scope.get<PreferenceStore>().getString(QStringLiteral("selected_use_case")),
                     std::optional<QString>("all"));
        QCOMPARE(f.scope.get<PreferenceStore>().getBool(QStringLiteral("onboarding_done")),
                 std::optional<bool>(true));
        // On to the sign-in screen, which the router turns back into the onboarding still due.
        QTRY_COMPARE(f.router().location(), QStringLiteral("/onboarding/vpn-permission"));
    }
};

QTEST_MAIN(TestOnboardingScreens)
#include "tst_onboarding_screens.moc"
