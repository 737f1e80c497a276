/*
 * Runs start-up against real preference files and local sockets in a temporary folder, with a
 * scripted session in place of real sign-in. Some tests follow a first or second start: seeding
 * and language in AppMain::prepare(), then the settings defaults after the first frame. Others
 * drive the splash, which waits for the session's phase and hands over to the Router. The socket
 * tests let one DeepLinkService listen while a second start forwards its link there. Tests share
 * the folder, so they keep apart by file name and by cleanup().
 */
#include "core/async/manual_clock.h"
#include "core/config/endpoints.h"
#include "core/l10n/app_strings.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "features/onboarding/providers/onboarding_notifier.h"
#include "features/settings/utils/default_settings.h"
#include "frame/app_main.h"
#include "frame/router/deep_link_service.h"
#include "frame/router/router.h"
#include "frame/router/screen_catalog.h"
#include "frame/router/splash_controller.h"
#include "frame/shell/shell_rules.h"
#include "shared/models/vpn_enums.h"
#include "support/scripted_session_source.h"
#include "support/test_support.h"

#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QElapsedTimer>

#include <algorithm>
#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TestStartup : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString storePath() const { return m_dir.filePath(QStringLiteral("prefs.json")); }
    std::unique_ptr<PreferenceStore> store() { return PreferenceStore::load(storePath()); }

    // Wires session, onboarding, Router and splash over one store. Later members refer to earlier
    // ones, so the declaration order matters: members are destroyed in reverse, and the splash
    // goes before the Router, session and store.
    struct SplashRig {
        std::unique_ptr<PreferenceStore> prefs;
        ScriptedSessionSource session;
        std::unique_ptr<OnboardingNotifier> onboarding;
        std::unique_ptr<Router> router;
        std::unique_ptr<SplashController> splash;

        explicit SplashRig(std::unique_ptr<PreferenceStore> store) : prefs(std::move(store)) {
            onboarding = std::make_unique<OnboardingNotifier>(*prefs);
            // Both callbacks capture the rig's address and run after the constructor has ended.
            // The address stays valid because a rig can be neither copied nor moved.
            router = std::make_unique<Router>(Router::Deps{
                [this] { return session.phase(); }, [this] { return onboarding->shouldShowOnboarding(); }});
            QObject::connect(&session, &SessionSource::changed, router.get(), &Router::refresh);
            splash = std::make_unique<SplashController>(session, *onboarding, *router);
        }
        ~SplashRig() {
            // A check still waiting would leave its coroutine frames behind.
            session.driveCheckEnd();
            // Runs the event loop briefly so that the coroutine woken above can finish while the
            // members it uses still exist; they are destroyed after this body.
            QTest::qWait(5);
        }
    };

private slots:
    // Runs after each test function and data row. The store file must go, or the next test would
    // not see a first start. The language is process-wide, so one test's en or ru would carry
    // over.
    void cleanup() {
        QFile::remove(storePath());
        AppStrings::setCurrentLanguage(QStringLiteral("es"));
    }

    // The inner block destroys the first store before the file is loaded again, so the checks read
    // what reached the disk and not what was held in memory.
    void freshStartLeavesTheExactStore() {
        ManualClock clock;
        {
            auto prefs = store();
            runTask(AppMain::prepare(*prefs, QStringLiteral("de"), clock));
            runTask(DefaultSettings::applyIfNeeded(*prefs)); // after the first frame
        }
        auto prefs = store();
        QCOMPARE(prefs->getBool(QStringLiteral("kill_switch")), false);
        QCOMPARE(prefs->getBool(QStringLiteral("auto_connect")), false);
        QCOMPARE(prefs->getString(QStringLiteral("selected_protocol")), QStringLiteral("Auto"));
        QCOMPARE(prefs->getString(QStringLiteral("dns_server")), QStringLiteral("Qorvane DNS"));
        QCOMPARE(prefs->getString(QStringLiteral("theme_mode")), QStringLiteral("dark"));
        QCOMPARE(prefs->getBool(QStringLiteral("onboarding_done")), false);
        QCOMPARE(prefs->getBool(QStringLiteral("block_ads")), false);
        QCOMPARE(prefs->getBool(QStringLiteral("start_on_boot")), false);
        QCOMPARE(prefs->getBool(QStringLiteral("notifications")), true);
        QCOMPARE(prefs->getBool(QStringLiteral("auto_reconnect")), true);
        QCOMPARE(prefs->getBool(QStringLiteral("block_malware")), false);
        QCOMPARE(prefs->getBool(QStringLiteral("defaults_applied")), true);
        QCOMPARE(prefs->getString(QStringLiteral("app_language")),
                 QStringLiteral("en")); // German platform -> en
        QVERIFY(prefs->getString(QStringLiteral("first_launch_date")).has_value());
        // The count is exact, 21 in all, so a key that start-up writes unexpectedly fails the test
        // even though no line above names it.
        QCOMPARE(prefs->keys().size(), 7 + 11 + 3); // seed, the pass's own keys, guard/language/date
        QCOMPARE(AppStrings::currentLanguage(), QStringLiteral("en"));
    }

    // The settings' first-run values are written only once the window has drawn its first frame;
    // until then every key they write reads (typed) as the value they write, so no reader can tell.
    void settingsDefaultsWaitForTheFirstFrameAndChangeNoReading() {
        AppScope scope;
        scope.override<PreferenceStore>(store());
        // A copy of the production endpoints with its own socket path, so that run() does not meet
        // the socket of an app that is really running on this machine.
        auto endpoints = std::make_unique<Endpoints>(Endpoints::production());
        endpoints->appSocket = m_dir.filePath(QStringLiteral("defaults.sock"));
        scope.override<Endpoints>(std::move(endpoints));
        scope.override<SessionSource>(std::make_unique<ScriptedSessionSource>());
        AppMain &main = scope.get<AppMain>();
        PreferenceStore &prefs = scope.get<PreferenceStore>();

        main.firstFrameShown(); // before start-up is done: nothing
        runTask(main.run({QStringLiteral("qorvane")}, QStringLiteral("en")));
        QVERIFY(main.ready());
        // Covers two things at once: the early firstFrameShown() had no effect, and run() itself
        // does not apply the defaults.
        QVERIFY(!prefs.containsKey(QStringLiteral("defaults_applied")));

        using Read = std::function<QVariant(const PreferenceStore &)>;
        // The returned lambda keeps a reference to def and is called later, so flag() and text()
        // need definitions that outlive the list of readers, as the Prefs ones do.
        auto flag = [](const PrefDef<bool> &def) -> Read {
            return [&def](const PreferenceStore &p) { return QVariant(p.get(def)); };
        };
        auto text = [](const PrefDef<QString> &def) -> Read {
            return [&def](const PreferenceStore &p) { return QVariant(p.get(def)); };
        };
        // Pairs a key with its typed read. An entry for a key the pass does not write does no
        // harm, as it is read but not compared; a key it does write without an entry here fails
        // below.
        const QList<std::pair<QString, Read>> readers = {
            {"kill_switch", flag(Prefs::killSwitch)},
            {"auto_connect", flag(Prefs::autoConnect)},
            {"start_on_boot", flag(Prefs::startOnBoot)},
            {"selected_protocol", text(Prefs::selectedProtocol)},
            {"dns_server", text(Prefs::dnsServer)},
            {"notifications", flag(Prefs::notifications)},
            {"notif_insecure_wifi", flag(Prefs::notifInsecureWifi)},
            {"notif_traffic_alerts", flag(Prefs::notifTrafficAlerts)},
            {"notif_server_maintenance", flag(Prefs::notifServerMaintenance)},
            {"notif_app_updates", flag(Prefs::notifAppUpdates)},
            {"ip_rotation", flag(Prefs::ipRotation)},
            {"auto_reconnect", flag(Prefs::autoReconnect)},
            {"show_speed_graph", flag(Prefs::showSpeedGraph)},
            {"block_ads", flag(Prefs::blockAds)},
            {"block_trackers", flag(Prefs::blockTrackers)},
            {"block_malware", flag(Prefs::blockMalware)},
        };
        // The readings have to be taken before the next firstFrameShown(), while the defaults are
        // still unwritten.
        QMap<QString, QVariant> before;
        for (const auto &[key, read] : readers)
            before.insert(key, read(prefs));
        const QStringList keysBefore = prefs.keys();

        main.firstFrameShown();
        QCOMPARE(prefs.getBool(QStringLiteral("defaults_applied")), true);
        // Leaves the keys the pass added: those present now, less those from before, less the
        // guard key, which has no reader. With a and b before, and a, b, c and defaults_applied
        // after, just c remains.
        QStringList written = prefs.keys();
        for (const QString &key : keysBefore)
            written.removeAll(key);
        written.removeAll(QStringLiteral("defaults_applied"));
        // Without this, an empty list would skip the loop and the test would pass with nothing
        // compared.
        QVERIFY(!written.isEmpty());
        for (const QString &key : written) {
            const auto reader = std::find_if(readers.begin(), readers.end(),
                                             [&key](const auto &entry) { return entry.first == key; });
            QVERIFY2(reader != readers.end(), qPrintable(key + QStringLiteral(" has no reader here")));
            QVERIFY2(reader->second(prefs) == before.value(key), qPrintable(key));
        }

        QSignalSpy writes(&prefs, &PreferenceStore::valueChanged);
        main.firstFrameShown(); // later frames: nothing more
        QCOMPARE(writes.count(), 0);
    }

    // Runs start-up twice on one store with three user changes in between. The second run must not
    // put back false for kill_switch or dark for theme_mode, and the stored ru must win over the
    // platform's es.
    void secondStartKeepsWhatTheUserChanged() {
        ManualClock clock;
        auto prefs = store();
        runTask(AppMain::prepare(*prefs, QStringLiteral("es"), clock));
        runTask(DefaultSettings::applyIfNeeded(*prefs));
        const auto firstLaunch = prefs->getString(QStringLiteral("first_launch_date"));
        runTask(prefs->setBool(QStringLiteral("kill_switch"), true));
        runTask(prefs->setString(QStringLiteral("theme_mode"), QStringLiteral("light")));
        runTask(prefs->setString(QStringLiteral("app_language"), QStringLiteral("ru")));
        // Connected after the user's own writes, which would otherwise be counted.
        QSignalSpy writes(prefs.get(), &PreferenceStore::valueChanged);
        runTask(AppMain::prepare(*prefs, QStringLiteral("es"), clock));
        runTask(DefaultSettings::applyIfNeeded(*prefs));
        QCOMPARE(writes.count(), 0); // the defaults pass ran once; nothing is rewritten
        QCOMPARE(prefs->getBool(QStringLiteral("kill_switch")), true);
        QCOMPARE(prefs->getString(QStringLiteral("theme_mode")), QStringLiteral("light"));
        QCOMPARE(prefs->getString(QStringLiteral("first_launch_date")), firstLaunch);
        QCOMPARE(AppStrings::currentLanguage(), QStringLiteral("ru"));
    }

    void seedNeverOverwritesAPresentKey() {
        auto prefs = store();
        // An int stands where the seed would put a string, so a check by typed read could miss it;
        // what counts is that the key is present. The absent theme_mode is still filled in.
        runTask(prefs->setInt(QStringLiteral("dns_server"), 9));
        QVERIFY(runTask(AppMain::seedDefaultPreferences(*prefs)));
        QCOMPARE(prefs->getInt(QStringLiteral("dns_server")), 9);
        QCOMPARE(prefs->getString(QStringLiteral("theme_mode")), QStringLiteral("dark"));
    }

    // Onboarding needs both a first login and completed being false; if either fails, a signed-in
    // user goes to /home. Checking has no destination, shown here as the empty string.
    void splashDestination_data() {
        QTest::addColumn<SignInPhase>("phase");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("firstLogin");
        QTest::addColumn<QString>("target");
        QTest::newRow("checking stays") << SignInPhase::Checking << false << true << "";
        QTest::newRow("signed in, onboarding due")
            << SignInPhase::SignedIn << false << true << "/onboarding/vpn-permission";
        QTest::newRow("signed in, done") << SignInPhase::SignedIn << true << true << "/home";
        QTest::newRow("signed in, not first login") << SignInPhase::SignedIn << false << false << "/home";
        QTest::newRow("signed out") << SignInPhase::SignedOut << false << true << "/welcome";
    }
    void splashDestination() {
        QFETCH(SignInPhase, phase);
        QFETCH(bool, completed);
        QFETCH(bool, firstLogin);
        QFETCH(QString, target);
        QCOMPARE(SplashController::destination(phase, completed, firstLogin).value_or(QString()), target);
    }

    // A repeated start() begins no second check, and Checking is not an outcome, so the splash
    // stays. SignedIn is the first outcome, and the fresh store leaves onboarding due, hence
    // /onboarding/vpn-permission and not /home.
    void splashChecksOnceAndLeavesOnTheFirstOutcome() {
        SplashRig rig(store());
        rig.splash->start();
        rig.splash->start();
        QCOMPARE(rig.session.checks, 1);
        rig.session.drivePhase(SignInPhase::Checking);
        QVERIFY(!rig.splash->left());
        QCOMPARE(rig.router->location(), QStringLiteral("/"));
        rig.session.drivePhase(SignInPhase::SignedIn);
        QVERIFY(rig.splash->left());
        QCOMPARE(rig.router->location(), QStringLiteral("/onboarding/vpn-permission"));
        // Moves on by hand so that a second hand-over would show, as it would replace /settings
        // with the splash's destination.
        rig.router->go(QStringLiteral("/settings"));
        rig.session.drivePhase(SignInPhase::SignedIn); // after leaving: ignored
        rig.session.driveCheckEnd();
        QCOMPARE(rig.router->location(), QStringLiteral("/settings"));
    }

    void splashLeavesForWelcomeWhenTheCheckFailsWithoutAnOutcome() {
        SplashRig rig(store());
        rig.splash->start();
        // The check ends with an error and no phase was reported, so without a fallback the splash
        // would stay up for good.
        rig.session.driveCheckEnd(/*fail=*/true);
        QTRY_VERIFY(rig.splash->left());
        QCOMPARE(rig.router->location(), QStringLiteral("/welcome"));
    }

    // With a fresh store the splash alone would lead to onboarding; the held link takes precedence
    // over that destination.
    void splashHandsOverAWaitingLink() {
        SplashRig rig(store());
        rig.splash->start();
        rig.router->openLink(QStringLiteral("/servers"));
        rig.session.drivePhase(SignInPhase::SignedIn);
        QCOMPARE(rig.router->location(), QStringLiteral("/servers"));
    }

    // Tabs are 0 for home, 1 for servers and 2 for account; the other pages here mark home. The
    // banner is absent on /home, shown on the rest when wide, and limited to servers and account
    // when narrow.
    void shellRules_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("bannerWide");
        QTest::addColumn<bool>("bannerNarrow");
        QTest::newRow("home") << "/home" << 0 << false << false;
        QTest::newRow("servers") << "/servers" << 1 << true << true;
        QTest::newRow("account") << "/account" << 2 << true << true;
        QTest::newRow("settings marks home, no narrow banner") << "/settings" << 0 << true << false;
        QTest::newRow("diagnostics") << "/diagnostics" << 0 << true << false;
        QTest::newRow("support") << "/support" << 0 << true << false;
    }
    void shellRules() {
        QFETCH(QString, location);
        QFETCH(int, tab);
        QFETCH(bool, bannerWide);
        QFETCH(bool, bannerNarrow);
        QCOMPARE(ShellRules::tabIndex(location), tab);
        QCOMPARE(ShellRules::showsBanner(location, true), bannerWide);
        QCOMPARE(ShellRules::showsBanner(location, false), bannerNarrow);
        QVERIFY(ShellRules::isSelected(location, location));
    }

    // 700 itself counts as wide. The colours are ARGB with FF as full opacity: Connecting and
    // Disconnecting share one, and Error looks the same as Disconnected. A page below /settings
    // still marks /settings as selected.
    void shellWidthAndDot() {
        QVERIFY(ShellRules::isWide(700));
        QVERIFY(!ShellRules::isWide(699.9));
        QCOMPARE(ShellRules::dotColor(int(VpnConnectionState::Connecting)).rgba(), 0xFFFF9800u);
        QCOMPARE(ShellRules::dotColor(int(VpnConnectionState::Disconnecting)).rgba(), 0xFFFF9800u);
        QCOMPARE(ShellRules::dotColor(int(VpnConnectionState::Connected)).rgba(), 0xFF00E676u);
        QCOMPARE(ShellRules::dotColor(int(VpnConnectionState::Error)).rgba(), 0xFFAAAAACu);
        QCOMPARE(ShellRules::dotColor(int(VpnConnectionState::Disconnected)).rgba(), 0xFFAAAAACu);
        QVERIFY(ShellRules::isSelected(QStringLiteral("/settings/x"), QStringLiteral("/settings")));
        QVERIFY(!ShellRules::isSelected(QStringLiteral("/home"), QStringLiteral("/settings")));
    }

    // A true from forward() means that the link was delivered, not that it was followed: the link
    // to a foreign host is delivered too and leaves the location unchanged.
    void secondStartForwardsItsLinkToTheRunningOne() {
        ScriptedSessionSource session;
        session.drivePhase(SignInPhase::SignedIn);
        Router router(Router::Deps{[&session] { return session.phase(); }, [] { return false; }});
        router.go(QStringLiteral("/home"));
        DeepLinkService running(router, QStringLiteral("app.qorvane.test"));
        const QString socket = m_dir.filePath(QStringLiteral("app.sock"));
        QVERIFY(running.listen(socket));
        QVERIFY(runTask(DeepLinkService::forward(socket, QStringLiteral("qorvane://settings/dns?x=1"))));
        // The link arrives over a socket, so the event loop has to run before the Router moves.
        QTRY_COMPARE(router.location(), QStringLiteral("/settings/dns"));
        QVERIFY(runTask(DeepLinkService::forward(socket, QStringLiteral("https://evil.test/account"))));
        QCOMPARE(router.location(), QStringLiteral("/settings/dns"));
        QVERIFY(!runTask(DeepLinkService::forward(m_dir.filePath(QStringLiteral("nobody.sock")),
                                                  QStringLiteral("qorvane://servers"))));
        QVERIFY(runTask(DeepLinkService::isAnswered(socket)));
        QVERIFY(!runTask(DeepLinkService::isAnswered(m_dir.filePath(QStringLiteral("nobody.sock")))));
    }

    void instanceCheckAnswersAtOnceWhenNobodyListens_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no socket file") << QStringLiteral("absent");
        QTest::newRow("a plain file in its place") << QStringLiteral("file");
        QTest::newRow("a socket file nobody listens on") << QStringLiteral("stale");
    }

    void instanceCheckAnswersAtOnceWhenNobodyListens() {
        QFETCH(QString, kind);
        const QString path = m_dir.filePath(kind + QStringLiteral(".sock"));
        int fd = -1;
        if (kind == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("stale")) {
            // Bound but never listening: what a crashed run leaves behind answers "refused".
            fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(path);
            // Strictly less leaves at least one zero byte of the cleared struct after the copied
            // name as its terminator. Where sun_path has 108 bytes, a name may have 107.
            QVERIFY(size_t(name.size()) < sizeof(address.sun_path));
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        }
        // A limit far above any real connect: the answer must come from the failure, not the limit.
        const auto limit = std::chrono::milliseconds(60000);
        QElapsedTimer stopwatch;
        stopwatch.start();
        QVERIFY(!runTask(DeepLinkService::isAnswered(path, limit)));
        QVERIFY(!runTask(DeepLinkService::forward(path, QStringLiteral("qorvane://servers"), limit)));
        // Both calls together must take less than 30000 ms, half the limit, so neither can have
        // waited it out.
        QVERIFY2(stopwatch.elapsed() < limit.count() / 2, qPrintable(QString::number(stopwatch.elapsed())));
        if (fd >= 0)
            ::close(fd);
        // Closing a bound Unix socket leaves its file in place, so it is removed by hand.
        QFile::remove(path);
    }

    void linkSocketInAFolderOfAnotherUserIsNeitherOpenedNorUsed() {
        // Changing the owner takes root, so other users skip this test. listen() then has to
        // refuse because of the folder's owner, before a socket file appears.
        if (::getuid() != 0)
            QSKIP("needs root to hand a folder to another user");
        const QString folder = m_dir.filePath(QStringLiteral("foreign"));
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        const QString socket = folder + QStringLiteral("/app.sock");
        ScriptedSessionSource session;
        Router router(Router::Deps{[&session] { return session.phase(); }, [] { return false; }});
        DeepLinkService links(router, QStringLiteral("app.qorvane.test"));
        QVERIFY(!links.listen(socket));
        QVERIFY(!QFileInfo::exists(socket));

        // Even a socket that answers there gets no link from us.
        QLocalServer planted;
        // Root can still write in that folder, so a listener does exist here: forward() must fail
        // because of the folder's owner, not for want of an answer.
        QVERIFY(planted.listen(socket));
        QVERIFY(!runTask(DeepLinkService::forward(socket, QStringLiteral("qorvane://servers"))));
    }

    // A screen is found by its name alone: the name plus .qml in the app's resource folder. An
    // unknown or empty name gives an empty URL, which a caller can test for.
    void screensPlugInByFileName() {
        ScreenCatalog catalog;
        QCOMPARE(catalog.urlFor(QStringLiteral("SplashScreen")),
                 QUrl(QStringLiteral("qrc:/Qorvane/App/SplashScreen.qml")));
        QVERIFY(catalog.urlFor(QStringLiteral("NoSuchScreen")).isEmpty());
        QVERIFY(catalog.urlFor(QString()).isEmpty());
    }

    // The second start gets the same socket path while first is listening on it. If run() removed
    // or took over that socket, the link forwarded at the end would not reach firstRouter.
    void secondStartWithoutALinkLeavesTheFirstOnesSocketAlone() {
        ScriptedSessionSource firstSession;
        firstSession.drivePhase(SignInPhase::SignedIn);
        Router firstRouter(
            Router::Deps{[&firstSession] { return firstSession.phase(); }, [] { return false; }});
        firstRouter.go(QStringLiteral("/home"));
        DeepLinkService first(firstRouter, QStringLiteral("app.qorvane.test"));
        const QString socket = m_dir.filePath(QStringLiteral("shared.sock"));
        QVERIFY(first.listen(socket));

        AppScope second;
        second.override<PreferenceStore>(
            PreferenceStore::load(m_dir.filePath(QStringLiteral("second.json"))));
        auto endpoints = std::make_unique<Endpoints>(Endpoints::production());
        endpoints->appSocket = socket;
        second.override<Endpoints>(std::move(endpoints));
        second.override<SessionSource>(std::make_unique<ScriptedSessionSource>());
        runTask(second.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("en")));
        QVERIFY(second.get<AppMain>().ready());

        QVERIFY(runTask(DeepLinkService::forward(socket, QStringLiteral("qorvane://servers"))));
        QTRY_COMPARE(firstRouter.location(), QStringLiteral("/servers"));
    }

    // The first handleInitialLink() uses the link up. Going back to /home makes a second use
    // visible, as it would lead to /servers again.
    void initialLinkIsHandledOnce() {
        ScriptedSessionSource session;
        session.drivePhase(SignInPhase::SignedIn);
        Router router(Router::Deps{[&session] { return session.phase(); }, [] { return false; }});
        router.go(QStringLiteral("/home"));
        DeepLinkService links(router, QStringLiteral("app.qorvane.test"));
        links.setInitialLink(QStringLiteral("qorvane://servers"));
        links.handleInitialLink();
        QCOMPARE(router.location(), QStringLiteral("/servers"));
        router.go(QStringLiteral("/home"));
        links.handleInitialLink();
        QCOMPARE(router.location(), QStringLiteral("/home"));
    }
};

// There is no window here; the first frame is reported by calling firstFrameShown(). A
// QCoreApplication is enough, and its event loop serves the sockets and the QTRY checks.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
