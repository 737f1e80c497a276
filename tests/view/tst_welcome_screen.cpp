/*
 * Runs the real App signed out, with a scripted session source in place of the real one, and
 * checks the welcome page's buttons, its background animation and its compact layout. Fixture
 * fills an AppScope with the replacements, makes it current and runs AppMain; showWelcome() then
 * opens the window, waits for the session check and reports signed out, which brings up the
 * welcome page. A test must call showWelcome() before find() or click(), because both need the
 * view.
 */
#include "core/config/endpoints.h"
#include "core/l10n/app_strings.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/preference_store.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "support/app_view.h"
#include "support/scripted_session_source.h"
#include "support/test_support.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

// The welcome page inside the real App, signed out.
class TestWelcomeScreen : public QObject {
    Q_OBJECT

    struct Fixture {
        // Declared first and so destroyed last: the directory outlives the scope whose preference
        // file and socket path lie in it.
        QTemporaryDir dir;
        AppScope scope;
        // Borrowed: the scope owns the source, and this pointer stays valid as long as the scope
        // keeps it.
        ScriptedSessionSource *session = nullptr;
        std::unique_ptr<QQuickView> view;

        Fixture() {
            auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
            // Stored before the preferences are moved into the scope, so the App finds Spanish
            // already chosen when it starts.
            runTask(prefs->setString(QStringLiteral("app_language"), QStringLiteral("es")));
            scope.override<PreferenceStore>(std::move(prefs));
            auto endpoints = std::make_unique<Endpoints>(Endpoints::production());
            // Replaces the production socket path with one in the temporary directory, which keeps
            // the test away from a socket of an installed copy.
            endpoints->appSocket = dir.filePath(QStringLiteral("app.sock"));
            scope.override<Endpoints>(std::move(endpoints));
            auto source = std::make_unique<ScriptedSessionSource>();
            // Taken before the move below, which leaves the unique_ptr empty.
            session = source.get();
            scope.override<SessionSource>(std::move(source));
            scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
            AppScope::setCurrent(&scope);
            runTask(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("es")));
        }
        ~Fixture() {
            // Runs while the scope still owns the source. The view goes next, with the scope still
            // current, so the page's items never outlive the scope they were created under.
            session->driveCheckEnd();
            view.reset();
            AppScope::setCurrent(nullptr);
        }

        bool showWelcome(int width, int height) {
            QString error;
            view = showAppView(width, height, &error);
            if (!view) {
                qWarning().noquote() << error;
                return false;
            }
            // The phase may be driven only after the App has started its session check. The count
            // must be exactly 1, so a repeated check would also make this fail.
            if (!QTest::qWaitFor([&] { return session->checks == 1; }))
                return false;
            session->drivePhase(SignInPhase::SignedOut);
            return QTest::qWaitFor([&] { return find(QStringLiteral("welcomeScreen")) != nullptr; });
        }

        QQuickItem *find(const QString &name) const { return findItem(view->rootObject(), name); }
        Router &router() { return scope.get<Router>(); }

        void click(const QString &name) {
            // A missing item marks the test as failed but returns from this helper only; the
            // caller carries on with its next statement.
            QQuickItem *item = find(name);
            QVERIFY2(item, qPrintable(name));
            QTest::mouseClick(view.get(), Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        }
    };

private slots:
    // The language is set through a static function and is not part of the Fixture's scope, so it
    // has to be put back separately.
    void cleanup() { AppStrings::setCurrentLanguage(QStringLiteral("es")); }

    void buttonsPushTheQuickSignUpAndTheSignIn() {
        Fixture f;
        QVERIFY(f.showWelcome(1100, 720));
        QQuickItem *welcome = f.find(QStringLiteral("welcomeScreen"));
        // Everything is in once the delayed entrances have run.
        QTRY_COMPARE(welcome->property("buttonProgress").toDouble(), 1.0);
        QCOMPARE(f.find(QStringLiteral("versionLabel"))->property("text").toString(),
                 QStringLiteral("v") + QStringLiteral(QORVANE_VERSION));
        QVERIFY(f.find(QStringLiteral("welcomeBackground"))->property("animating").toBool());
        QTest::qWait(400); // the root navigator takes no input while a page comes in

        f.click(QStringLiteral("getStartedButton"));
        QTRY_COMPARE(f.router().location(), QStringLiteral("/trial"));
        QCOMPARE(f.router().depth(), 2); // pushed over the welcome page
        // Covered, the welcome page stops its particles.
        QTRY_VERIFY(!f.find(QStringLiteral("welcomeBackground"))->property("animating").toBool());
        f.router().pop();
        QTRY_COMPARE(f.router().location(), QStringLiteral("/welcome"));
        QTRY_VERIFY(f.find(QStringLiteral("welcomeBackground"))->property("animating").toBool());
        // Going back is a page transition as well, so the click below has to wait just like the
        // first one.
        QTest::qWait(400);

        f.click(QStringLiteral("haveAccountButton"));
        QTRY_COMPARE(f.router().location(), QStringLiteral("/login"));
        // A depth of 2, not 3, shows that the trial page really left the stack before the sign-in
        // page was pushed.
        QCOMPARE(f.router().depth(), 2);
    }

    // The rows sit on either side of the limit: 699 is still compact with a logo of 80, while 700
    // already has the full layout with 96.
    void compactBelowSevenHundredPixels_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("logo");
        QTest::newRow("699") << 699 << true << 80.0;
        QTest::newRow("700") << 700 << false << 96.0;
    }
    void compactBelowSevenHundredPixels() {
        QFETCH(int, height);
        QFETCH(bool, compact);
        QFETCH(double, logo);
        Fixture f;
        QVERIFY(f.showWelcome(900, height));
        QQuickItem *welcome = f.find(QStringLiteral("welcomeScreen"));
        // The layout follows the height, so the page must have reached the requested size before
        // compact and the logo are read.
        QTRY_COMPARE(welcome->height(), double(height));
        QCOMPARE(welcome->property("compact").toBool(), compact);
        QCOMPARE(f.find(QStringLiteral("welcomeLogo"))->width(), logo);
    }
};

QTEST_MAIN(TestWelcomeScreen)
#include "tst_welcome_screen.moc"
