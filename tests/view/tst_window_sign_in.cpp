/*
 * Starts the whole application in-process for each test and checks which route it settles on as
 * the session changes. A fixture built at the top of each test fills a scope with test-owned
 * replacements, makes it current, runs the app and shows its window. The tests then act through
 * objects taken from that same scope, such as the notifier and the router, and wait for the route
 * to follow. A preference written before startup decides whether a sign-in leads to onboarding or
 * to the shell.
 */
#include "core/config/endpoints.h"
#include "core/l10n/app_strings.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "features/auth/providers/auth_notifier.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "support/app_view.h"
#include "support/backend_sim.h"
#include "support/connection_test_fixture.h"
#include "support/test_support.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

// The real App with the real sign-in against the stand-in backend: the splash's session check,
// the welcome page for a signed-out person, and the router's move after a sign-in.
// (A view test, not e2e: Qt Quick 6.4 keeps the images of replaced pages in its pixmap cache and
// never frees it at exit, which the sanitizer pass over unit and e2e would report.)
class TestWindowSignIn : public QObject {
    Q_OBJECT
private:
    struct Fixture {
        // Members are destroyed in reverse order, so the scope goes before the directory,
        // connection and backend that its overrides refer to.
        BackendSim sim;
        ConnectionFixture connection;
        QTemporaryDir dir;
        AppScope scope;
        std::unique_ptr<QQuickView> view;

        explicit Fixture(bool onboardingDone) {
            QVERIFY(sim.start());
            auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
            // Has to be written before the store is moved into the scope, since prefs can't be
            // used after that.
            if (onboardingDone)
                runTask(prefs->setBool(QStringLiteral("onboarding_post_login_done"), true));
            scope.override<PreferenceStore>(std::move(prefs));
            auto endpoints = std::make_unique<Endpoints>(Endpoints::production());
            // The backend must already be started here, as its address is read once into the
            // endpoints.
            endpoints->backendBaseUrl = sim.baseUrl();
            endpoints->appSocket = dir.filePath(QStringLiteral("app.sock"));
            scope.override<Endpoints>(std::move(endpoints));
            scope.override<SecureStore>(std::make_unique<MemorySecureStore>());
            scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
            scope.override<ConnectionNotifier>(&connection.start());
            // Comes after every override and before run() and the view, so that startup finds the
            // replacements rather than the defaults.
            AppScope::setCurrent(&scope);
            runTask(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("en")));

            QString error;
            view = showAppView(1100, 720, &error);
            QVERIFY2(view, qPrintable(error));
        }
        ~Fixture() {
            // The view goes first, while the current scope is still set. Left to member
            // destruction, it would outlive that setting.
            view.reset();
            AppScope::setCurrent(nullptr);
        }
        Router &router() { return scope.get<Router>(); }
    };

private slots:
    // Qt Test calls this after every test, even a failed one, so the "en" passed to run() doesn't
    // carry over through the static language setting.
    void cleanup() { AppStrings::setCurrentLanguage(QStringLiteral("es")); }

    void noStoredSessionEndsOnTheWelcomePage() {
        Fixture f(false);
        // Polls with the event loop running for up to 10000 ms, because the route changes only
        // once startup work has gone through.
        QTRY_COMPARE_WITH_TIMEOUT(f.router().location(), QStringLiteral("/welcome"), 10000);
        QCOMPARE(f.scope.get<AuthNotifier>().state().status, AuthStatus::Unauthenticated);
    }

    void signInOnTheWelcomePageMovesToTheOnboardingWhileItIsDue() {
        Fixture f(false);
        QTRY_COMPARE_WITH_TIMEOUT(f.router().location(), QStringLiteral("/welcome"), 10000);
        runTask(f.scope.get<AuthNotifier>().login(QStringLiteral("demo@qorvane.test"),
                                                  QStringLiteral("qorvane-demo-2026")));
        // Same credentials as the next test. Only the false given to the fixture makes the route
        // end here instead of at /home.
        QTRY_COMPARE_WITH_TIMEOUT(f.router().location(), QStringLiteral("/onboarding/vpn-permission"), 10000);
    }

    void signInWithOnboardingDoneMovesIntoTheShell() {
        Fixture f(true);
        QTRY_COMPARE_WITH_TIMEOUT(f.router().location(), QStringLiteral("/welcome"), 10000);
        f.router().push(QStringLiteral("/login"));
        // Compared without waiting, so push() has to change the location before it returns.
        QCOMPARE(f.router().location(), QStringLiteral("/login"));
        runTask(f.scope.get<AuthNotifier>().login(QStringLiteral("demo@qorvane.test"),
                                                  QStringLiteral("qorvane-demo-2026")));
        QTRY_COMPARE_WITH_TIMEOUT(f.router().location(), QStringLiteral("/home"), 10000);
        // The route can change before the QML items exist, hence a second wait for the item with
        // this object name.
        QTRY_VERIFY(f.view->rootObject()->findChild<QQuickItem *>(QStringLiteral("shellScaffold")));
        // Signing out from inside the shell leads back to the welcome page.
        runTask(f.scope.get<AuthNotifier>().logout());
        QTRY_COMPARE_WITH_TIMEOUT(f.router().location(), QStringLiteral("/welcome"), 10000);
    }
};

QTEST_MAIN(TestWindowSignIn)
#include "tst_window_sign_in.moc"
