/*
 * Drives the settings page through mouse, keyboard and notifiers, and checks what reaches the
 * rows, the stored preferences and the engine. Each test builds its own Fixture, which fills an
 * AppScope with a fresh preference file, a scripted session and a VPN service talking to a
 * simulated engine, then runs the app against it. showSettings() must succeed before a test looks
 * up an item, because the lookups start from the view it creates. Most effects arrive through the
 * event loop, so the tests poll with QTRY macros after an action before they read related values
 * directly.
 */
#include "core/channel/local_socket_messenger.h"
#include "core/channel/vpn_service.h"
#include "core/config/endpoints.h"
#include "core/l10n/app_strings.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/settings/providers/settings_mode_notifier.h"
#include "features/settings/providers/settings_notifier.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "shared/providers/theme_mode_notifier.h"
#include "shared/services/kill_switch.h"
#include "shared/services/snackbar_queue.h"
#include "support/app_view.h"
#include "support/connection_test_fixture.h"
#include "support/engine_sim.h"
#include "support/scripted_session_source.h"
#include "support/test_support.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

// The settings tab inside the real App, signed in, with the stand-in engine behind the kill switch.
// With QORVANE_SCREENSHOT_DIR set (and a real display, e.g. Xvfb) it saves both forms in both themes.
class TestSettingsScreen : public QObject {
    Q_OBJECT
private:
    // Member order matters, as members are destroyed in reverse. The scope holds plain pointers to
    // the connection's objects and to vpn, so it is declared after them and goes first; vpn
    // likewise goes before the messenger it refers to, and the temporary directory goes last.
    struct Fixture {
        QTemporaryDir dir;
        EngineSim engine;
        std::unique_ptr<LocalSocketMessenger> messenger;
        std::unique_ptr<VpnService> vpn;
        ConnectionFixture connection; // the shell's status dot reads it
        AppScope scope;
        // prefs and session are borrowed: the scope owns both objects, so the pointers hold only
        // as long as it does.
        PreferenceStore *prefs = nullptr;
        ScriptedSessionSource *session = nullptr;
        std::unique_ptr<QQuickView> view;

        // The seed runs after the two default preferences, so it can replace them, and before the
        // app starts, so the app finds the seeded values from its first read.
        explicit Fixture(const std::function<void(PreferenceStore &)> &seed = {}) {
            QVERIFY(engine.start());
            messenger = std::make_unique<LocalSocketMessenger>(engine.socketPath());
            vpn = std::make_unique<VpnService>(*messenger);
            auto store = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
            // English is stored because the tests compare row texts with the "en" strings.
            runTask(store->setString(PrefKey::appLanguage, QStringLiteral("en")));
            runTask(store->setBool(PrefKey::onboardingPostLoginDone, true));
            if (seed)
                seed(*store);
            // Taken before the move below, which empties store; the object itself stays at the
            // same address.
            prefs = store.get();
            scope.override<PreferenceStore>(std::move(store));
            auto endpoints = std::make_unique<Endpoints>(Endpoints::production());
            // Only the app socket differs from the production endpoints. Inside the temporary
            // directory, each fixture has its own and does not meet a running app or another test.
            endpoints->appSocket = dir.filePath(QStringLiteral("app.sock"));
            scope.override<Endpoints>(std::move(endpoints));
            auto source = std::make_unique<ScriptedSessionSource>();
            session = source.get();
            scope.override<SessionSource>(std::move(source));
            scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
            // One kill switch for the connection and the settings, over the stand-in engine.
            connection.killSwitch = std::make_unique<KillSwitch>(*prefs, *vpn);
            // Passed as a plain pointer, so ownership stays with the connection fixture and both
            // sides act on the same object.
            scope.override<KillSwitch>(connection.killSwitch.get());
            scope.override<VpnService>(vpn.get());
            scope.override<ConnectionNotifier>(&connection.start());
            // The scope must be complete and current before the app runs, so that it picks up
            // these replacements.
            AppScope::setCurrent(&scope);
            runTask(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("en")));
        }
        ~Fixture() {
            session->driveCheckEnd();
            QTest::qWait(5);
            // Reset here by hand because members are destroyed only after this body, when the
            // current scope would already be null.
            view.reset();
            AppScope::setCurrent(nullptr);
        }

        // Returns false instead of using QVERIFY, which contains a bare return and cannot compile
        // in a function returning bool. Callers wrap the call in QVERIFY to stop the test.
        bool showSettings(int width = 1100, int height = 900) {
            QString error;
            view = showAppView(width, height, &error);
            if (!view) {
                qWarning().noquote() << error;
                return false;
            }
            // The sign-in phase is driven only once the app has asked for its session check, and
            // exactly one check is expected by then.
            if (!QTest::qWaitFor([&] { return session->checks == 1; }))
                return false;
            session->drivePhase(SignInPhase::SignedIn);
            scope.get<Router>().go(QStringLiteral("/settings"));
            if (!QTest::qWaitFor([&] { return visible(QStringLiteral("settingsScreen")); }))
                return false;
            QTest::qWait(500); // the navigator takes no input while a page comes in
            return true;
        }

        QQuickItem *find(const QString &name) const { return findItem(view->rootObject(), name); }
        // isVisible() also takes hidden parents into account, but not scrolling: a row outside the
        // window still counts as visible. A missing item gives false, so !visible() accepts both
        // hidden and absent rows.
        bool visible(const QString &name) const {
            QQuickItem *item = find(name);
            return item && item->isVisible();
        }
        // Part names such as tileSubtitle repeat in every row, so the search starts at the row and
        // not at the root.
        QQuickItem *in(const QString &row, const QString &part) const {
            QQuickItem *item = find(row);
            return item ? findItem(item, part) : nullptr;
        }
        // A missing row or part gives an empty string, which then fails a comparison with the
        // expected text instead of crashing.
        QString text(const QString &row, const QString &part) const {
            QQuickItem *item = in(row, part);
            return item ? item->property("text").toString() : QString();
        }
        // The centre is worked out after reveal(), since scrolling moves the item. An item of 40
        // by 20 at scene position (100, 300) is clicked at (120, 310).
        void click(QQuickItem *item) {
            QVERIFY(item);
            reveal(item);
            QTest::mouseClick(view.get(), Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        }
        // Scrolls the settings list so that `row` is on screen.
        void reveal(const QString &row) { reveal(find(row)); }
        void reveal(QQuickItem *item) {
            QQuickItem *flick = find(QStringLiteral("settingsList"));
            QVERIFY(item && flick);
            // Scene coordinates tell whether the item is wholly in the window. In a view 900 high,
            // a row 60 high at 870 ends at 930 and needs scrolling; at 840 it ends at 900 and is
            // left alone.
            const qreal top = item->mapToScene(QPointF(0, 0)).y();
            if (top >= 0 && top + item->height() <= view->height())
                return;
            // Measured against the list's content item, so the result does not depend on how far
            // the list is scrolled now.
            const qreal y =
                item->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
            // Leaves 100 pixels above the row: y = 1500 scrolls to 1400, while y = 40 would give
            // -60 and is held at 0.
            flick->setProperty("contentY", std::max(0.0, y - 100));
            QTest::qWait(50);
        }
        // Does nothing, not even the wait, unless the directory is set, so ordinary runs stay
        // fast. An existing picture of the same name is overwritten.
        void shot(const QString &name) {
            const QString dirPath = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
            if (dirPath.isEmpty())
                return;
            QTest::qWait(700); // let the cross-fade settle
            QDir().mkpath(dirPath);
            view->grabWindow().save(dirPath + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
        // Gives the "enabled" argument of each setKillSwitch call recorded so far. The list keeps
        // growing during a test, so the expected sizes are running totals.
        QList<bool> engineKillSwitchCalls() {
            QList<bool> out;
            for (const QCborMap &call : engine.callsOf(QStringLiteral("setKillSwitch")))
                out << call.value(QStringLiteral("args")).toMap().value(QStringLiteral("enabled")).toBool();
            return out;
        }
    };

private slots:
    // Qt Test runs this after every test function. The current language is static and outlives the
    // fixture, so it is put back here.
    void cleanup() { AppStrings::setCurrentLanguage(QStringLiteral("es")); }

    void simpleFormThenAdvancedBlock() {
        Fixture f;
        QVERIFY(f.showSettings());
        QVERIFY(f.visible(QStringLiteral("languageRow")));
        QCOMPARE(f.text(QStringLiteral("languageRow"), QStringLiteral("tileSubtitle")),
                 QStringLiteral("English"));
        QCOMPARE(f.text(QStringLiteral("themeRow"), QStringLiteral("tileSubtitle")),
                 AppStrings::get("dark", "en"));
        QVERIFY(f.visible(QStringLiteral("aboutAppRow")));
        // Only the leading "v" is checked, so a new version number does not break the test.
        QVERIFY(f.text(QStringLiteral("aboutAppRow"), QStringLiteral("tileSubtitle"))
                    .startsWith(QLatin1Char('v')));
        QVERIFY(!f.visible(QStringLiteral("killSwitchRow")));
        QCOMPARE(f.text(QStringLiteral("advancedBanner"), QStringLiteral("bannerText")),
                 AppStrings::get("showAdvancedOptions", "en"));
        f.shot(QStringLiteral("settings-simple-dark"));

        f.click(f.find(QStringLiteral("advancedBanner")));
        QTRY_VERIFY(f.scope.get<SettingsModeNotifier>().advanced());
        QTRY_VERIFY(f.visible(QStringLiteral("killSwitchRow")));
        QCOMPARE(f.text(QStringLiteral("advancedBanner"), QStringLiteral("bannerText")),
                 AppStrings::get("hideAdvancedOptions", "en"));
        QCOMPARE(f.prefs->getBool(PrefKey::settingsAdvancedMode), true);
        // This desktop has no biometrics: the lock row is not offered.
        QVERIFY(!f.visible(QStringLiteral("biometricRow")));
        // The interval row only while IP rotation is on.
        QVERIFY(!f.visible(QStringLiteral("intervalRow")));
        // Set through the notifier and not by a click: the point is that the row appears when the
        // state changes.
        runTask(f.scope.get<SettingsNotifier>().setIpRotation(true));
        QTRY_VERIFY(f.visible(QStringLiteral("intervalRow")));
        f.shot(QStringLiteral("settings-advanced-dark"));
        f.reveal(QStringLiteral("intervalRow"));
        f.shot(QStringLiteral("settings-advanced-lower-dark"));

        runTask(f.scope.get<ThemeModeNotifier>().setTheme(QVariant(QStringLiteral("light"))));
        f.reveal(QStringLiteral("killSwitchRow"));
        f.shot(QStringLiteral("settings-advanced-light"));
        // Back to the top, as revealing killSwitchRow may have scrolled the list.
        f.find(QStringLiteral("settingsList"))->setProperty("contentY", 0);
        f.shot(QStringLiteral("settings-simple-light"));

        // The same banner closes the block again, and the kill switch row must go with it.
        f.click(f.find(QStringLiteral("advancedBanner")));
        QTRY_VERIFY(!f.visible(QStringLiteral("killSwitchRow")));
    }

    void killSwitchReachesTheEngineAndARefusalShowsTheEnginesPosition() {
        // Starting in advanced mode shows the row without a click on the banner.
        Fixture f([](PreferenceStore &p) { runTask(p.setBool(PrefKey::settingsAdvancedMode, true)); });
        QVERIFY(f.showSettings());
        QTRY_VERIFY(f.visible(QStringLiteral("killSwitchRow")));
        QQuickItem *toggle = f.in(QStringLiteral("killSwitchRow"), QStringLiteral("tileSwitch"));
        QVERIFY(!toggle->property("checked").toBool());
        f.click(toggle);
        // Waiting for the exact total proves that the click sent one call of its own, on top of
        // the one from the start.
        QTRY_COMPARE(f.engineKillSwitchCalls().size(), 2); // pushed at start, then the click
        QCOMPARE(f.engineKillSwitchCalls().last(), true);
        QVERIFY(toggle->property("checked").toBool());
        QVERIFY(f.connection.status().killSwitchEnabled);
        QCOMPARE(f.text(QStringLiteral("killSwitchRow"), QStringLiteral("tileFeedback")),
                 AppStrings::get("feedbackKillSwitchOn", "en"));

        f.click(toggle); // off, accepted
        QTRY_COMPARE(f.engineKillSwitchCalls().size(), 3);
        QTRY_VERIFY(!toggle->property("checked").toBool());
        // Scripted only after the accepted calls, and matched on enabled = true, so a call that
        // turns the switch off would not be refused.
        f.engine.script("{\"methods\": {\"setKillSwitch\": {\"whenArgs\": {\"enabled\": true}, "
                        "\"error\": {\"code\": \"FIREWALL\"}}}}");
        f.click(toggle); // on, refused: back off, and the person is told
        QTRY_COMPARE(f.engineKillSwitchCalls().size(), 4);
        QTRY_VERIFY(!f.scope.get<SettingsNotifier>().state().killSwitch);
        QVERIFY(!toggle->property("checked").toBool());
        // The refused position must not stay in the preferences, or the next start would read it
        // as on.
        QCOMPARE(f.prefs->getBool(PrefKey::killSwitch), false);
        QTRY_COMPARE(f.scope.get<SnackbarQueue>().text(), AppStrings::get("killSwitchRefused", "en"));
        f.shot(QStringLiteral("settings-kill-switch-refused"));
    }

    void subtitlesFollowTheStoredValues() {
        // Starts from values whose rows carry no badge; the second half moves both settings to
        // values that do show one.
        Fixture f([](PreferenceStore &p) {
            runTask(p.setBool(PrefKey::settingsAdvancedMode, true));
            runTask(p.setString(PrefKey::dnsServer, QStringLiteral("10.0.0.1")));
            runTask(p.setString(PrefKey::selectedProtocol, QStringLiteral("Hysteria2")));
        });
        QVERIFY(f.showSettings());
        QTRY_VERIFY(f.visible(QStringLiteral("dnsRow")));
        QCOMPARE(f.text(QStringLiteral("dnsRow"), QStringLiteral("tileSubtitle")),
                 AppStrings::get("feedbackDnsQorvane", "en"));
        QVERIFY(!f.in(QStringLiteral("dnsRow"), QStringLiteral("tileBadge"))->isVisible());
        QCOMPARE(f.text(QStringLiteral("protocolRow"), QStringLiteral("tileSubtitle")),
                 QStringLiteral("Hysteria2"));
        QVERIFY(!f.in(QStringLiteral("protocolRow"), QStringLiteral("tileBadge"))->isVisible());

        runTask(f.scope.get<SettingsNotifier>().setProtocol(QStringLiteral("Auto")));
        // Written straight to the store, bypassing the notifier, so the row has to follow the
        // stored value itself.
        runTask(f.prefs->setString(PrefKey::dnsServer, QStringLiteral("1.1.1.1")));
        QTRY_COMPARE(f.text(QStringLiteral("dnsRow"), QStringLiteral("tileSubtitle")),
                     AppStrings::get("feedbackDnsCloudflare", "en"));
        QVERIFY(f.in(QStringLiteral("dnsRow"), QStringLiteral("tileBadge"))->isVisible());
        QCOMPARE(f.text(QStringLiteral("protocolRow"), QStringLiteral("tileSubtitle")),
                 AppStrings::get("feedbackProtocolAuto", "en"));
        QVERIFY(f.in(QStringLiteral("protocolRow"), QStringLiteral("tileBadge"))->isVisible());

        // Rows lead to their screens.
        f.reveal(QStringLiteral("dnsRow"));
        // The click goes to the card inside the row, the same part that takes keyboard focus.
        f.click(f.in(QStringLiteral("dnsRow"), QStringLiteral("tileCard")));
        QTRY_COMPARE(f.scope.get<Router>().location(), QStringLiteral("/settings/dns"));
    }

    // Every row, the banner and every switch can be reached with Tab alone.
    void keyboardReachesEveryControl() {
        Fixture f([](PreferenceStore &p) { runTask(p.setBool(PrefKey::settingsAdvancedMode, true)); });
        QVERIFY(f.showSettings());
        QTRY_VERIFY(f.visible(QStringLiteral("killSwitchRow")));
        QQuickItem *first = f.in(QStringLiteral("languageRow"), QStringLiteral("tileCard"));
        // Focus starts on a known control, so the walk does not depend on where the app left it.
        first->forceActiveFocus(Qt::TabFocusReason);
        QSet<QQuickItem *> reached;
        // The item is recorded before Tab is pressed, so the starting card counts too. The set
        // absorbs repeats when focus wraps round, and 80 steps bound the loop.
        for (int i = 0; i < 80; ++i) {
            reached.insert(f.view->activeFocusItem());
            QTest::keyClick(f.view.get(), Qt::Key_Tab);
        }
        // The row name doubles as the failure message, which shows which control was missed.
        for (const char *row : {"themeRow", "aboutAppRow", "dnsRow", "termsRow", "exportConfigRow"})
            QVERIFY2(reached.contains(f.in(QString::fromLatin1(row), QStringLiteral("tileCard"))), row);
        for (const char *row : {"killSwitchRow", "blockAdsRow", "startOnBootRow"})
            QVERIFY2(reached.contains(f.in(QString::fromLatin1(row), QStringLiteral("tileSwitch"))), row);
        // Focus lands on a direct child of the banner and not on the banner itself, hence the
        // comparison with parentItem(). activeFocusItem() can be null, so null entries are
        // skipped.
        QQuickItem *banner = f.find(QStringLiteral("advancedBanner"));
        bool bannerReached = false;
        for (QQuickItem *item : reached)
            bannerReached = bannerReached || (item && item->parentItem() == banner);
        QVERIFY(bannerReached);
        // Space on a focused switch moves it, as a click does.
        QQuickItem *ads = f.in(QStringLiteral("blockAdsRow"), QStringLiteral("tileSwitch"));
        ads->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(f.view.get(), Qt::Key_Space);
        QTRY_VERIFY(f.scope.get<SettingsNotifier>().state().blockAds);
    }
};

// Supplies main() and runs the private slots as tests. The moc file is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSettingsScreen)
#include "tst_settings_screen.moc"
