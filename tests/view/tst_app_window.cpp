/*
 * Shows the app's window over a scripted session and follows what the user would see: splash,
 * welcome page, shell, themes and the mirrored layout. A Fixture prepares preferences and
 * overrides, makes its scope the current one and runs the app's start-up; show() then opens the
 * window. The tests drive the sign-in phase by hand, use the router, the mouse or a resize, and
 * look up items by name to see the result. One test needs no window and checks the bundled fonts.
 */
#include "core/config/endpoints.h"
#include "core/l10n/app_strings.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/preference_store.h"
#include "features/onboarding/providers/onboarding_notifier.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "shared/providers/locale_notifier.h"
#include "shared/providers/theme_mode_notifier.h"
#include "support/app_view.h"
#include "support/connection_test_fixture.h"
#include "support/home_first_run.h"
#include "support/scripted_session_source.h"
#include "support/test_support.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

// The real App in a window, with a scripted sign-in state. With QORVANE_SCREENSHOT_DIR set (and
// a real display, e.g. Xvfb) it also saves what each step shows.
class TestAppWindow : public QObject {
    Q_OBJECT
private:
    // The member order matters, since members are destroyed in reverse: the scope goes before the
    // connection it points to and before the folder that holds its files. The session pointer does
    // not own its object; the scope does.
    struct Fixture {
        QTemporaryDir dir;
        ConnectionFixture connection; // the shell's status dot reads it; nothing leaves the machine
        AppScope scope;
        ScriptedSessionSource *session = nullptr;
        std::unique_ptr<QQuickView> view;

        // Writes the preferences first, then hands them to the scope, then runs start-up, which
        // therefore finds the language and the onboarding state in place. With onboardingDone
        // false the key is left absent rather than stored as false.
        Fixture(const QString &language, bool onboardingDone) {
            auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
            runTask(prefs->setString(QStringLiteral("app_language"), language));
            if (onboardingDone)
                runTask(prefs->setBool(QStringLiteral("onboarding_post_login_done"), true));
            // Has to come before the move below, after which prefs is null.
            plantHomeFirstRunSeen(*prefs);
            scope.override<PreferenceStore>(std::move(prefs));
            auto endpoints = std::make_unique<Endpoints>(Endpoints::production());
            // Puts the socket in the temporary folder, so each fixture has its own path and does
            // not meet a running app or another test.
            endpoints->appSocket = dir.filePath(QStringLiteral("app.sock"));
            scope.override<Endpoints>(std::move(endpoints));
            auto source = std::make_unique<ScriptedSessionSource>();
            session = source.get();
            scope.override<SessionSource>(std::move(source));
            scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
            // A plain pointer is passed here, unlike the owned overrides around it: the notifier
            // belongs to the connection member, which outlives the scope.
            scope.override<ConnectionNotifier>(&connection.start());
            // The current scope is global state and must be set before the app's start-up runs;
            // the destructor clears it again.
            AppScope::setCurrent(&scope);
            runTask(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("en")));
        }
        // The order is deliberate. The pending session check is ended and gets a few milliseconds
        // of event loop to finish, then the view goes while the scope behind it still exists, and
        // last the global pointer is cleared before the scope itself is destroyed.
        ~Fixture() {
            session->driveCheckEnd();
            QTest::qWait(5);
            view.reset();
            AppScope::setCurrent(nullptr);
        }

        // On failure it prints the reason and returns false with view left null, so callers must
        // verify the result before using find() or shot().
        bool show(int width, int height) {
            QString error;
            view = showAppView(width, height, &error);
            if (!view) {
                qWarning().noquote() << error;
                return false;
            }
            return true;
        }

        // Searches from the view's root object and so needs a successful show() first.
        QQuickItem *find(const QString &name) const { return findItem(view->rootObject(), name); }
        // A missing item counts as not visible, so negated checks do not tell hidden from absent.
        bool visible(const QString &name) const {
            QQuickItem *item = find(name);
            return item && item->isVisible();
        }
        Router &router() { return scope.get<Router>(); }

        void shot(const QString &name) {
            const QString dirPath = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
            if (dirPath.isEmpty())
                return;
            QTest::qWait(700); // let transitions settle
            QDir().mkpath(dirPath);
            view->grabWindow().save(dirPath + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
    };

private slots:
    // QFont holds the family that was asked for, QFontInfo the one that was actually matched.
    // Comparing the latter exposes a silent fallback to a system font when a bundled font did not
    // load.
    void interfaceFontIsInterWithItsWeights() {
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Inter"))).family(), QStringLiteral("Inter"));
        for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
            QFont font(QStringLiteral("Inter"));
            font.setWeight(weight);
            QCOMPARE(QFontInfo(font).family(), QStringLiteral("Inter"));
        }
        // The family name alone would still match if the weight were approximated from another
        // face, so the semi-bold face is looked up by its style name.
        QVERIFY(QFontDatabase::styles(QStringLiteral("Inter")).contains(QStringLiteral("Semi Bold")));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Material Icons"))).family(),
                 QStringLiteral("Material Icons"));
    }

    void cleanup() { AppStrings::setCurrentLanguage(QStringLiteral("es")); }

    void splashThenWelcomeWhenSignedOut() {
        Fixture f(QStringLiteral("en"), false);
        QVERIFY(f.show(1100, 720));
        QTRY_VERIFY(f.find(QStringLiteral("splashScreen")));
        QTRY_COMPARE(f.session->checks, 1);
        // The check has started but has no outcome yet, so the router must still wait at the root.
        QCOMPARE(f.router().location(), QStringLiteral("/"));
        f.shot(QStringLiteral("01-splash"));
        f.session->drivePhase(SignInPhase::SignedOut);
        // Compared without waiting: the router moves within the drivePhase() call, while the page
        // and the splash's departure follow over later frames and are polled.
        QCOMPARE(f.router().location(), QStringLiteral("/welcome"));
        QTRY_VERIFY(f.find(QStringLiteral("routePage:/welcome")));
        QTRY_VERIFY(!f.find(QStringLiteral("splashScreen")));
        f.shot(QStringLiteral("02-welcome"));
        f.session->driveCheckEnd();
        // The count is still 1, so neither the redirect nor the end of the check started another.
        QCOMPARE(f.session->checks, 1);
    }

    // Start-up leaves the settings' first-run values to the first frame, which the window asks for.
    void settingsDefaultsAreWrittenOnceTheWindowHasDrawn() {
        Fixture f(QStringLiteral("en"), false);
        PreferenceStore &prefs = f.scope.get<PreferenceStore>();
        // The fixture has already run start-up, so the missing key shows that start-up did not
        // write the defaults.
        QVERIFY(!prefs.containsKey(QStringLiteral("defaults_applied")));
        QVERIFY(f.show(1100, 720));
        QTRY_COMPARE(prefs.getBool(QStringLiteral("defaults_applied")), true);
        QCOMPARE(prefs.getBool(QStringLiteral("notif_app_updates")), true);
    }

    void signedInShowsTheShellWithItsSixPages() {
        Fixture f(QStringLiteral("en"), true);
        QVERIFY(f.show(1100, 720));
        QTRY_COMPARE(f.session->checks, 1);
        f.session->drivePhase(SignInPhase::SignedIn);
        QCOMPARE(f.router().location(), QStringLiteral("/home"));
        QTRY_VERIFY(f.visible(QStringLiteral("shellSidebar")));
        // At 1100 wide the shell uses the sidebar and leaves the bottom bar out; the resize to 600
        // below swaps the two.
        QVERIFY(!f.visible(QStringLiteral("shellBottomBar")));
        QVERIFY(!f.visible(QStringLiteral("shellBanner")));
        f.shot(QStringLiteral("03-shell-wide-dark"));
        QTest::qWait(400); // the root navigator takes no input while a page comes in
        // Home comes last because the shell opens there: clicked first, its tile would leave the
        // location as it was and prove nothing.
        for (const char *path : {"/servers", "/account", "/settings", "/diagnostics", "/support", "/home"}) {
            const QString location = QString::fromLatin1(path);
            QQuickItem *tile = f.find(QStringLiteral("sidebarTile:") + location);
            QVERIFY2(tile, path);
            // Mouse events take window coordinates, so the tile's centre is mapped out of its own.
            // A tile 200 by 40 is hit at its local point (100, 20), wherever the sidebar places
            // it.
            QTest::mouseClick(f.view.get(), Qt::LeftButton, {},
                              tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint());
            // The location is checked before the page, so a failure tells a click that did not
            // navigate from a route whose page did not appear.
            QTRY_COMPARE(f.router().location(), location);
            QTRY_VERIFY2(f.find(QStringLiteral("routePage:") + location), path);
        }
        f.router().go(QStringLiteral("/settings"));
        QTRY_VERIFY(f.visible(QStringLiteral("shellBanner"))); // off the home page
        f.shot(QStringLiteral("04-shell-wide-settings"));

        f.view->resize(600, 800);
        QTRY_VERIFY(f.visible(QStringLiteral("shellBottomBar")));
        QVERIFY(!f.visible(QStringLiteral("shellSidebar")));
        QVERIFY(!f.visible(QStringLiteral("shellBanner"))); // narrow: /settings marks home, no banner
        f.router().go(QStringLiteral("/servers"));
        QTRY_VERIFY(f.visible(QStringLiteral("shellBanner")));
        f.shot(QStringLiteral("05-shell-narrow-servers"));

        // Pushed on top of /servers rather than replacing it, which is why pop() is called before
        // the next go().
        f.router().push(QStringLiteral("/settings/dns"));
        QTRY_VERIFY(f.find(QStringLiteral("routePage:/settings/dns")));
        f.shot(QStringLiteral("06-top-level-page"));
        f.router().pop();
        f.router().go(QStringLiteral("/no/such/page"));
        QTRY_VERIFY(f.find(QStringLiteral("notFoundPage")));
    }

    void themesApplyAtOnce() {
        Fixture f(QStringLiteral("en"), true);
        QVERIFY(f.show(1100, 720));
        QTRY_COMPARE(f.session->checks, 1);
        f.session->drivePhase(SignInPhase::SignedIn);
        QTRY_VERIFY(f.visible(QStringLiteral("shellSidebar")));
        runTask(f.scope.get<ThemeModeNotifier>().setTheme(QVariant(QStringLiteral("light"))));
        // The value reads as alpha, red, green, blue: FF is opaque, then F4, F4, F8. Polling
        // leaves time for the change to reach the QML root.
        QTRY_COMPARE(f.view->rootObject()->property("color").value<QColor>().rgba(), 0xFFF4F4F8u);
        f.shot(QStringLiteral("07-shell-wide-light"));
        runTask(f.scope.get<ThemeModeNotifier>().setTheme(QVariant(QStringLiteral("amoled"))));
        QTRY_COMPARE(f.view->rootObject()->property("color").value<QColor>().rgba(), 0xFF000000u);
        f.shot(QStringLiteral("08-shell-wide-amoled"));
        f.view->resize(600, 800);
        runTask(f.scope.get<ThemeModeNotifier>().setTheme(QVariant(QStringLiteral("light"))));
        f.shot(QStringLiteral("09-shell-narrow-light"));
    }

    void persianMirrorsTheLayout() {
        Fixture f(QStringLiteral("fa"), true);
        QVERIFY(f.show(1100, 720));
        QTRY_COMPARE(f.session->checks, 1);
        f.shot(QStringLiteral("10-splash-fa"));
        f.session->drivePhase(SignInPhase::SignedIn);
        QTRY_VERIFY(f.visible(QStringLiteral("shellSidebar")));
        // The same item is kept across the language change below, so the later check also shows
        // that the sidebar moves in place. Its scene x is its left edge: 0 when unmirrored, and
        // the window's width less its own when mirrored, hence far beyond 500 in a window 1100
        // wide.
        QQuickItem *sidebar = f.find(QStringLiteral("shellSidebar"));
        // Mirrored: the sidebar sits at the right edge.
        QTRY_VERIFY(sidebar->mapToScene(QPointF(0, 0)).x() > 500);
        f.shot(QStringLiteral("11-shell-wide-fa"));
        runTask(f.scope.get<LocaleNotifier>().setLocale(QStringLiteral("en")));
        // Back in a left-to-right language the edge must return to exactly 0, without a restart or
        // a new window.
        QTRY_COMPARE(sidebar->mapToScene(QPointF(0, 0)).x(), 0.0);
        f.view->resize(600, 800);
        runTask(f.scope.get<LocaleNotifier>().setLocale(QStringLiteral("fa")));
        f.router().go(QStringLiteral("/account"));
        f.shot(QStringLiteral("12-shell-narrow-fa"));
    }
};

QTEST_MAIN(TestAppWindow)
#include "tst_app_window.moc"
