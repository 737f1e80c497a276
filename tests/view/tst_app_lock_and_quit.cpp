/*
 * Runs the app in a window and checks two promises: hiding the window locks it until the scripted
 * device agrees, and leaving, by window or by tray menu, disconnects before the program ends. A
 * Fixture puts its replacements into the app's scope first, then start() brings the app up signed
 * in, so the services under test are built over the fakes. The tests act on the window or the menu
 * and read the results from the prompts, summaries, engine calls and exit codes that the fakes
 * record.
 */
#include "core/l10n/app_strings.h"
#include "data/services/prefs.h"
#include "frame/system/app_lock.h"
#include "frame/system/app_shutdown.h"
#include "frame/system/system_integration.h"
#include "frame/system/tray_service.h"
#include "platform/notifications/notification_service.h"
#include "shared/providers/theme_mode_notifier.h"
#include "support/fake_notification_backend.h"
#include "support/pending_authenticator.h"
#include "support/scripted_app.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTest>

using namespace std::chrono_literals;

// The real App in its window with the app lock switched on over a scripted device, a fake
// notification server and the connection over fakes; the program's end is recorded instead of
// ending the test. With QORVANE_SCREENSHOT_DIR set (and a real display, e.g. Xvfb) it saves the
// lock screen in both themes.
class TestAppLockAndQuit : public QObject {
    Q_OBJECT
private:
    // The scope takes over the device and the notification backend; the two raw pointers only look
    // into them and are usable while app lives. The exits list collects each code the shutdown
    // would have ended the process with.
    struct Fixture {
        ScriptedApp app;
        PendingAuthenticator *device = nullptr;
        FakeNotificationBackend *notifications = nullptr;
        QList<int> exits;

        // Everything here has to happen before start(): the lock preference and the overrides must
        // be in the scope by the time the app comes up on them.
        Fixture() {
            runTask(app.scope.get<PreferenceStore>().set(Prefs::biometricLockEnabled, true));
            auto ownedDevice = std::make_unique<PendingAuthenticator>();
            // The raw pointer is taken before the move, because ownedDevice is null afterwards.
            device = ownedDevice.get();
            app.scope.override<LocalAuthenticator>(std::move(ownedDevice));
            auto backend = std::make_unique<FakeNotificationBackend>();
            notifications = backend.get();
            app.scope.override<NotificationBackend>(std::move(backend));
            ConnectionNotifier &connection = *app.connection.notifier;
            TrayService &tray = app.scope.get<TrayService>();
            // The shutdown gets the fixture's own clock, so tests move its time by hand. Its
            // callbacks report the connection status, disconnect, dispose of the tray and, in
            // place of quitting, append the exit code.
            app.scope.override<AppShutdown>(std::make_unique<AppShutdown>(AppShutdown::Deps{
                app.connection.clock,
                [&connection] { return connection.status(); },
                [&connection] { return connection.disconnect(true); },
                [&tray] { tray.dispose(); },
                [this](int code) { exits << code; },
            }));
        }
        // Returns false as soon as the app fails to start or settle, and otherwise waits up to 5
        // seconds for the system integration, which comes up later than the window.
        bool start() {
            if (!app.start(420, 720, SignInPhase::SignedIn) || !app.settled())
                return false;
            return QTest::qWaitFor([this] { return app.scope.get<SystemIntegration>().isStarted(); }, 5000);
        }
        // An item that does not exist counts as not visible, so a negated check passes both for a
        // hidden item and for one that was never created or is already gone.
        bool visible(const QString &name) {
            QQuickItem *item = app.find(name);
            return item && item->isVisible();
        }
        void shot(const QString &name) {
            const QString dirPath = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
            if (dirPath.isEmpty())
                return;
            // Reached only when a folder is set, so ordinary runs do not pay for the half-second
            // wait.
            QTest::qWait(500);
            QDir().mkpath(dirPath);
            app.view->grabWindow().save(dirPath + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
        void connect() {
            app.connection.drive(app.connection.notifier->connect(
                ConnectionFixture::server(QStringLiteral("de1")), VpnProtocol::Hysteria2));
        }
    };

private slots:
    // Qt Test calls this after each test function. The language is set through a static call and
    // would otherwise carry over into the next test.
    void cleanup() { AppStrings::setCurrentLanguage(QStringLiteral("es")); }

    void afterTheFirstFrameTheTrayAndTheNotificationsRun() {
        Fixture f;
        QVERIFY(f.start());
        QVERIFY(f.app.scope.get<TrayService>().isInitialized());
        QTRY_VERIFY(f.app.scope.get<NotificationService>().isInitialized());
        f.connect();
        // The whole list is compared, so a second notification for the same connection would fail
        // the test just as a missing one would.
        QTRY_COMPARE(f.notifications->summaries(), QStringList{QStringLiteral("Protegido · Server de1")});
        QCOMPARE(f.app.scope.get<TrayService>().menu()->actions().first()->text(),
                 QStringLiteral("Conectado a Server de1"));
    }

    void hidingLocksAndOnlyAnUnlockBringsThePageBack() {
        Fixture f;
        QVERIFY(f.start());
        // Leaves the start page on purpose: the last check can then tell a page that was kept from
        // an app that merely went back to its beginning.
        QVERIFY(f.app.open(QStringLiteral("/settings")));
        QVERIFY(!f.visible(QStringLiteral("lockScreen")));

        f.app.view->hide();
        QTRY_VERIFY(f.app.scope.get<AppLock>().locked());
        f.app.view->show();
        f.app.view->requestActivate();
        // The window has to be active before the focus and key checks below, since an item has
        // active focus only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(f.app.view.get()));
        QTRY_VERIFY(f.visible(QStringLiteral("lockScreen")));
        QVERIFY(!f.visible(QStringLiteral("rootContent")));
        // Nothing has been pressed yet, so this first prompt was opened by the lock itself on the
        // window's return.
        QTRY_COMPARE(f.device->prompts.size(), 1);

        // The button waits while the prompt is open; a refused prompt leaves the lock and the
        // button, reached by the keyboard, asks again.
        QQuickItem *button = f.app.find(QStringLiteral("unlockButton"));
        QVERIFY(button);
        QCOMPARE(button->property("text").toString(), AppStrings::get(QStringLiteral("unlock")));
        QVERIFY(!button->isEnabled());
        f.shot(QStringLiteral("lock_dark"));
        f.device->answer(false);
        QTRY_VERIFY(button->isEnabled());
        QVERIFY(button->hasActiveFocus());
        // The key goes to the window, not to the button, so a second prompt proves that the focus
        // really leads there.
        QTest::keyClick(f.app.view.get(), Qt::Key_Return);
        QTRY_COMPARE(f.device->prompts.size(), 2);
        f.device->answer(true);
        QTRY_VERIFY(!f.visible(QStringLiteral("lockScreen")));
        QVERIFY(f.visible(QStringLiteral("rootContent")));
        QCOMPARE(f.app.router().location(), QStringLiteral("/settings"));
    }

    void theLockScreenInTheLightTheme() {
        Fixture f;
        QVERIFY(f.start());
        runTask(f.app.scope.get<ThemeModeNotifier>().setTheme(QVariant(QStringLiteral("light"))));
        f.app.view->hide();
        QTRY_VERIFY(f.app.scope.get<AppLock>().locked());
        f.app.view->show();
        QTRY_VERIFY(f.visible(QStringLiteral("lockScreen")));
        f.shot(QStringLiteral("lock_light"));
    }

    void closingTheWindowDisconnectsThenEnds() {
        Fixture f;
        QVERIFY(f.start());
        f.connect();
        QCOMPARE(f.app.connection.state(), VpnConnectionState::Connected);
        // Set after connecting and before closing: the disconnect stays pending, which lets the
        // test see that the window is gone while exits is still empty. Advancing by 10 seconds
        // carries it past the 2.
        f.app.connection.engine.disconnectDelay = 2s;
        f.app.view->close();
        QVERIFY(!f.app.view->isVisible());
        QVERIFY(f.exits.isEmpty());
        QTRY_COMPARE(f.app.connection.engine.disconnectCalls, 1);
        f.app.connection.advance(10s);
        // Comparing with a list of one zero checks the code and also that the end was reported
        // only once.
        QTRY_COMPARE(f.exits, QList<int>{0});
        QCOMPARE(f.app.connection.state(), VpnConnectionState::Disconnected);
        QVERIFY(!f.app.scope.get<TrayService>().isInitialized());
    }

    void salirTakesTheSameWayOut() {
        Fixture f;
        QVERIFY(f.start());
        f.connect();
        f.app.connection.engine.disconnectDelay = 2s;
        // The entry is found by position, as the last in the menu; the text check guards against
        // another entry being added behind it.
        QAction *salir = f.app.scope.get<TrayService>().menu()->actions().last();
        QCOMPARE(salir->text(), QStringLiteral("Salir"));
        salir->trigger();
        QTRY_COMPARE(f.app.connection.engine.disconnectCalls, 1);
        QVERIFY(!f.app.view->isVisible());
        QVERIFY(f.exits.isEmpty());
        f.app.connection.advance(10s);
        QTRY_COMPARE(f.exits, QList<int>{0});
        // Closing the window afterwards starts nothing more.
        f.app.view->close();
        // Delivers whatever the close has queued, so that a second shutdown would have its chance
        // to show up in the two counts.
        QCoreApplication::processEvents();
        QCOMPARE(f.exits, QList<int>{0});
        QCOMPARE(f.app.connection.engine.disconnectCalls, 1);
    }
};

QTEST_MAIN(TestAppLockAndQuit)
#include "tst_app_lock_and_quit.moc"
