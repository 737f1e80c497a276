// The post-sign-in onboarding end to end: the real App against the stand-in backend and the
// stand-in engine (only the network probes and the connectivity source are played by the test).
// A first sign-in walks through the steps and lands connected on home; a restart in the middle
// of the onboarding can finish it, and the start after that goes straight home.
// (A view test: Qt Quick 6.4 keeps replaced pages' images in its pixmap cache at exit, which the
// sanitizer pass over unit and e2e would report.)

#include "core/async/clock.h"
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "features/connection/connection_notifier.h"
#include "features/connection/network_probes.h"
#include "features/onboarding/providers/auto_connect_notifier.h"
#include "features/onboarding/providers/auto_connect_services.h"
#include "features/onboarding/providers/onboarding_notifier.h"
#include "features/servers/providers/servers_notifier.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "platform/connectivity.h"
#include "support/app_view.h"
#include "support/backend_sim.h"
#include "support/engine_sim.h"
#include "support/fake_connectivity.h"
#include "support/fake_network_probes.h"
#include "support/test_support.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString kVpnStep = QStringLiteral("/onboarding/vpn-permission");

// One run of the App. The secure store and the preference file outlive a run, as on disk.
struct Run {
    // Declared before the view, so the scope is still alive whenever the view is destroyed.
    AppScope scope;
    std::unique_ptr<QQuickView> view;

    // Overrides the services first, then makes the scope current, runs the app and shows its
    // window. A constructor cannot report failure, so a window that did not load leaves `view`
    // null; the tests check it before they use the helpers, which dereference it.
    Run(const BackendSim &backend, const EngineSim &engine, const QString &prefsPath,
        MemorySecureStore &secure) {
        // Starts from the environment's values and replaces the addresses below, so these requests
        // reach the simulated backend and the tunnel commands reach the simulated engine.
        auto endpoints = std::make_unique<Endpoints>(Endpoints::fromEnvironment());
        endpoints->backendBaseUrl = backend.baseUrl();
        endpoints->engineSocket = engine.socketPath();
        endpoints->traceUrl = backend.url(QStringLiteral("/cdn-cgi/trace"));
        endpoints->ipEchoUrl = backend.url(QStringLiteral("/public/ipecho"));
        endpoints->ipEchoFallbackUrl = backend.url(QStringLiteral("/public/ip.json"));
        endpoints->ipInfoPrimaryUrl = backend.url(QStringLiteral("/public/ipinfo"));
        endpoints->ipInfoFallbackUrl = backend.url(QStringLiteral("/public/ipapi"));
        endpoints->connectivityUrl = backend.url(QStringLiteral("/generate_204"));
        // The socket sits beside the preference file in the test's temporary directory. Two runs
        // of one test share this path, so the first has to end before the second starts.
        endpoints->appSocket = QFileInfo(prefsPath).dir().filePath(QStringLiteral("app.sock"));
        scope.override<Endpoints>(std::move(endpoints));
        // Loaded anew from the file, so a second run sees what the first one wrote to disk and
        // nothing that it merely held in memory.
        scope.override<PreferenceStore>(PreferenceStore::load(prefsPath));
        // Passed as a pointer to the caller's object, which has to outlive this run; the next run
        // receives the same store.
        scope.override<SecureStore>(&secure);
        scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
        scope.override<Connectivity>(
            std::make_unique<FakeConnectivity>(Connectivity::Kinds{ConnectionKind::ethernet}));
        scope.override<NetworkProbes>(std::make_unique<FakeNetworkProbes>());
        // The step's pauses shrunk; its order and rules stay.
        AutoConnectNotifier::Timings quick{50ms, 100ms, 50ms, 100ms};
        // The services, the onboarding state and the clock are fetched right here, so overrides
        // they depend on belong above this line. The router is looked up later, when the callback
        // is called. The callback captures this, which ties it to the address of this Run.
        scope.override<AutoConnectNotifier>(std::make_unique<AutoConnectNotifier>(
            scope.get<AutoConnectServices>(), scope.get<OnboardingNotifier>(), scope.get<Clock>(),
            [this](const QString &path) { scope.get<Router>().go(path); }, quick));
        AppScope::setCurrent(&scope);
        runTask(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("es")));
        QString error;
        view = showAppView(1100, 720, &error);
        if (!view)
            qWarning().noquote() << error;
    }
    ~Run() {
        // A request may still be under way when a test ends, so the teardown gives it up to 20
        // seconds. Running out of time logs a warning and does not fail the test.
        if (!QTest::qWaitFor([&] { return !scope.get<ServersNotifier>().state().isLoading(); }, 20000))
            qWarning("the server list was still loading when the run ended");
        // The window goes first, while the scope its items may still read is alive and current;
        // the scope itself is destroyed after this body.
        view.reset();
        AppScope::setCurrent(nullptr);
    }

    Router &router() { return scope.get<Router>(); }
    QQuickItem *find(const QString &name) const { return findItem(view->rootObject(), name); }
    bool shown(const QString &name) const {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    // The item is shown and the page transition has ended.
    bool settledOn(const QString &name, int timeout = 10000) {
        // Polls until the item is visible, then waits a fixed 400 ms, because an item already
        // counts as visible while its page is still moving and a click could miss it.
        if (!QTest::qWaitFor([&] { return shown(name); }, timeout))
            return false;
        QTest::qWait(400);
        return true;
    }
    // Sends a real mouse click to the item's centre in window coordinates: a 200 by 48 button is
    // hit at its own point (100, 24). A failed check returns from this helper alone; the test
    // function carries on with the failure recorded.
    void click(const QString &name) {
        QQuickItem *item = find(name);
        QVERIFY2(item && item->isVisible(), qPrintable(name));
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    void type(const QString &field, const QString &text) {
        // The named field is a wrapper and the text lives in its child "input". Setting the
        // property sends no key events, so focus and keyboard handling are not exercised here.
        QQuickItem *in = findItem(find(field), QStringLiteral("input"));
        QVERIFY2(in, qPrintable(field));
        in->setProperty("text", text);
    }
    void shot(const QString &name) {
        // Does nothing unless the variable names a directory. With it set, each shot adds 900 ms,
        // so pages that leave by themselves must stay up longer than that.
        const QString dirPath = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
        if (dirPath.isEmpty())
            return;
        QTest::qWait(900);
        QDir().mkpath(dirPath);
        view->grabWindow().save(dirPath + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    VpnConnectionState connection() { return scope.get<ConnectionNotifier>().status().state; }
    OnboardingNotifier &onboarding() { return scope.get<OnboardingNotifier>(); }
};

} // namespace

// The backend is shared by both tests, while each test makes its own engine, secure store and
// directory, so no session or preference passes from one to the other.
class TestOnboardingFlow : public QObject {
    Q_OBJECT
    BackendSim m_backend;

private slots:
    void initTestCase() { QVERIFY(m_backend.start()); }

    void firstSignInWalksTheStepsAndLandsConnectedOnHome() {
        EngineSim engine;
        QVERIFY(engine.start({QStringLiteral("--demo")}));
        QTemporaryDir dir;
        MemorySecureStore secure;
        const QString prefs = dir.filePath(QStringLiteral("prefs.json"));
        {
            // The inner block ends this run, window and scope included, before the second start;
            // the engine, the directory and the secure store stay for it.
            Run run(m_backend, engine, prefs, secure);
            QVERIFY(run.view);
            QVERIFY(run.settledOn(QStringLiteral("welcomeScreen")));
            run.router().push(QStringLiteral("/login"));
            QVERIFY(run.settledOn(QStringLiteral("loginScreen")));
            run.type(QStringLiteral("loginEmailField"), QStringLiteral("demo@qorvane.test"));
            run.type(QStringLiteral("loginPasswordField"), QStringLiteral("qorvane-demo-2026"));
            run.click(QStringLiteral("loginButton"));

            // The sign-in screen leaves the way to the router: the onboarding, not home.
            QVERIFY(run.settledOn(QStringLiteral("vpnPermissionScreen")));
            QCOMPARE(run.router().location(), kVpnStep);
            // Looks again after 300 ms, since a late redirect to home would slip past the first
            // comparison.
            QTest::qWait(300);
            QCOMPARE(run.router().location(), kVpnStep);
            run.shot(QStringLiteral("onboarding-vpn"));

            run.click(QStringLiteral("vpnStepMainButton"));
            QVERIFY(run.settledOn(QStringLiteral("autoConnectScreen")));
            // Nothing is clicked on this step: it picks a server, connects through the engine and
            // moves on by itself, hence the long limit.
            QVERIFY(
                QTest::qWaitFor([&] { return run.router().location() == QStringLiteral("/home"); }, 30000));
            QCOMPARE(run.connection(), VpnConnectionState::Connected);
            QVERIFY(!run.onboarding().shouldShowOnboarding());
            // The main button grants the permission; the test below takes the secondary button and
            // expects false here.
            QCOMPARE(run.onboarding().state().hasVpnPermission, true);
        }
        // The next start goes straight home.
        Run again(m_backend, engine, prefs, secure);
        QVERIFY(again.view);
        // Nobody signs in or clicks this time. The session and the finished onboarding have to
        // come from what the first run stored.
        QVERIFY(QTest::qWaitFor([&] { return again.router().location() == QStringLiteral("/home"); }, 10000));
    }

    void restartInTheMiddleCanFinishAndTheStartAfterGoesStraightHome() {
        EngineSim engine;
        QVERIFY(engine.start({QStringLiteral("--demo")}));
        QTemporaryDir dir;
        MemorySecureStore secure;
        // Puts a session in place before the app starts, so the run begins signed in without the
        // sign-in form. runTask completes the write before the next line.
        runTask(
            secure.write(QStringLiteral("session_token"), QStringLiteral("demo-session-3b9f1c7e5a2d4086")));
        runTask(secure.write(QStringLiteral("credential_id"), QStringLiteral("cred-demo-7a41")));
        const QString prefs = dir.filePath(QStringLiteral("prefs.json"));
        {
            // Signed in, the onboarding not done: the start opens its first step, with controls.
            Run run(m_backend, engine, prefs, secure);
            QVERIFY(run.view);
            QVERIFY(run.settledOn(QStringLiteral("vpnPermissionScreen")));
            QVERIFY(run.shown(QStringLiteral("vpnStepSecondaryButton")));
            run.click(QStringLiteral("vpnStepSecondaryButton")); // "Mas tarde"
            QVERIFY(
                QTest::qWaitFor([&] { return run.router().location() == QStringLiteral("/home"); }, 30000));
            // Putting the permission off does not cancel the connection: the app still arrives on
            // home connected, with the permission recorded as not given.
            QCOMPARE(run.connection(), VpnConnectionState::Connected);
            QVERIFY(!run.onboarding().state().hasVpnPermission);
        }
        Run again(m_backend, engine, prefs, secure);
        QVERIFY(again.view);
        QVERIFY(QTest::qWaitFor([&] { return again.router().location() == QStringLiteral("/home"); }, 10000));
        // Half a second more shows that the start stays on home and that the missing permission
        // does not bring the onboarding back.
        QTest::qWait(500);
        QCOMPARE(again.router().location(), QStringLiteral("/home"));
    }
};

QTEST_MAIN(TestOnboardingFlow)
#include "tst_onboarding_flow.moc"
