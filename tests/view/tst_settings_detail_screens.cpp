// The settings detail screens inside the real App, signed in, with the stand-in engine behind
// them: what each screen sends the engine (its call log), what it stores, what it shows, and that
// Tab reaches its controls. With QORVANE_SCREENSHOT_DIR set (and a real display, e.g. Xvfb) each
// screen is saved in the dark and the light theme.
#include "core/async/manual_clock.h"
#include "core/channel/local_socket_messenger.h"
#include "core/channel/vpn_service.h"
#include "core/config/endpoints.h"
#include "core/l10n/app_strings.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/settings/providers/dns_probe.h"
#include "features/settings/providers/kill_switch_demo.h"
#include "features/settings/providers/settings_notifier.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "shared/providers/theme_mode_notifier.h"
#include "shared/services/clipboard.h"
#include "shared/services/kill_switch.h"
#include "support/app_view.h"
#include "support/connection_test_fixture.h"
#include "support/engine_sim.h"
#include "support/fake_connectivity.h"
#include "support/scripted_session_source.h"
#include "support/test_support.h"

#include <QDir>
#include <QNetworkDatagram>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

using namespace std::chrono_literals;

namespace {

// A DNS server on loopback that answers every A query with 192.0.2.1.
class LoopbackDns : public QObject {
public:
    int queries = 0;
    LoopbackDns() {
        // Port 0 lets the system pick a free port, so tests do not depend on a fixed one. port()
        // reports which it was.
        socket.bind(QHostAddress::LocalHost, 0);
        connect(&socket, &QUdpSocket::readyRead, this, [this] {
            // One readyRead signal may stand for several datagrams, so the loop drains the socket
            // before it returns.
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram in = socket.receiveDatagram();
                ++queries;
                // The answer starts as a copy of the query, which keeps the query's ID and
                // question. The lines below turn the header into that of an answer and append one
                // record.
                QByteArray out = in.data();
                out[2] = char(0x81);
                out[3] = char(0x80);
                out[7] = 1;
                out.append(QByteArray::fromHex("c00c000100010000003c0004c0000201"));
                socket.writeDatagram(out, in.senderAddress(), quint16(in.senderPort()));
            }
        });
    }
    quint16 port() const { return socket.localPort(); }

private:
    QUdpSocket socket;
};

// Types `text` into the window's focused item, one key at a time.
void typeKeys(QWindow *window, const QString &text) {
    // toLatin1() gives 0 for a character outside Latin-1, so the texts typed here have to stay
    // within that set.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

// Each test puts its own Fixture on the stack, opens one screen through it and then acts as a user
// would. Results are read from three places: the engine's call log, the preference store and the
// items in the window. Calls to the engine travel over a socket, so checks on them after an action
// mostly use the QTRY macros, which keep the event loop running while they wait.
class TestSettingsDetailScreens : public QObject {
    Q_OBJECT
private:
    // Members are destroyed in reverse order, so keep this one: the messenger has to outlive the
    // VpnService that refers to it, and the engine outlives both. The raw pointers prefs,
    // connectivity and session point at objects owned by the scope and are valid as long as it is.
    struct Fixture {
        QTemporaryDir dir;
        EngineSim engine;
        LoopbackDns dns;
        // This clock moves when a test calls advance(). The DNS test and the kill switch
        // walk-through both run on it, so their steps can be checked one by one without real
        // waiting.
        ManualClock demoClock;
        std::unique_ptr<LocalSocketMessenger> messenger;
        std::unique_ptr<VpnService> vpn;
        ConnectionFixture connection;
        AppScope scope;
        PreferenceStore *prefs = nullptr;
        FakeConnectivity *connectivity = nullptr;
        ScriptedSessionSource *session = nullptr;
        std::unique_ptr<QQuickView> view;

        // Wires the services from the bottom up: engine, messenger, VpnService, preferences, then
        // the overrides in the scope, and last the App itself. The optional seed runs after the
        // two default preferences and before the services below are built on the store, so a test
        // can add stored values or replace the defaults.
        explicit Fixture(const std::function<void(PreferenceStore &)> &seed = {}) {
            QVERIFY(engine.start());
            messenger = std::make_unique<LocalSocketMessenger>(engine.socketPath());
            vpn = std::make_unique<VpnService>(*messenger);
            auto store = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
            // The tests compare English texts, so the language is stored before the App starts.
            runTask(store->setString(PrefKey::appLanguage, QStringLiteral("en")));
            runTask(store->setBool(PrefKey::onboardingPostLoginDone, true));
            if (seed)
                seed(*store);
            // The pointer is taken before the store moves into the scope, since the unique_ptr is
            // empty afterwards.
            prefs = store.get();
            scope.override<PreferenceStore>(std::move(store));
            auto endpoints = std::make_unique<Endpoints>(Endpoints::production());
            // Puts the App's own socket in this fixture's temporary directory, so it does not meet
            // the one of a running App or another test.
            endpoints->appSocket = dir.filePath(QStringLiteral("app.sock"));
            scope.override<Endpoints>(std::move(endpoints));
            auto source = std::make_unique<ScriptedSessionSource>();
            session = source.get();
            scope.override<SessionSource>(std::move(source));
            scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
            // One KillSwitch object serves the connection fixture, the scope and the demo below,
            // so the toggle on the screen and the walk-through see the same state.
            connection.killSwitch = std::make_unique<KillSwitch>(*prefs, *vpn);
            scope.override<KillSwitch>(connection.killSwitch.get());
            // Overrides given as a plain pointer stay owned by the fixture, while those given as a
            // unique_ptr move into the scope.
            scope.override<VpnService>(vpn.get());
            scope.override<ConnectionNotifier>(&connection.start());
            auto wifi = std::make_unique<FakeConnectivity>();
            connectivity = wifi.get();
            scope.override<Connectivity>(std::move(wifi));
            scope.override<DnsProbe>(std::make_unique<DnsProbe>(demoClock, dns.port()));
            scope.override<KillSwitchDemo>(
                std::make_unique<KillSwitchDemo>(demoClock, *connection.killSwitch));
            // The scope becomes current, with its overrides in place, before run() starts the App,
            // so the App picks up these services.
            AppScope::setCurrent(&scope);
            runTask(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("en")));
        }
        ~Fixture() {
            // Ends the session check and gives the event loop a moment to deliver what follows
            // from it. The view is destroyed next, while the scope is still current and the
            // services behind the QML still exist.
            session->driveCheckEnd();
            QTest::qWait(5);
            view.reset();
            AppScope::setCurrent(nullptr);
        }

        // Shows the window, signs in, goes to the settings and then pushes the wanted screen on
        // top. Returns false when the window cannot be made or a wait runs out, so callers wrap it
        // in QVERIFY.
        bool open(const QString &location, const QString &screen, int width = 900, int height = 900) {
            QString error;
            view = showAppView(width, height, &error);
            if (!view) {
                qWarning().noquote() << error;
                return false;
            }
            // The sign-in phase is driven once the App has asked the session source, so the change
            // comes as the answer to a check under way.
            if (!QTest::qWaitFor([&] { return session->checks == 1; }))
                return false;
            session->drivePhase(SignInPhase::SignedIn);
            scope.get<Router>().go(QStringLiteral("/settings"));
            if (!QTest::qWaitFor([&] { return visible(QStringLiteral("settingsScreen")); }))
                return false;
            // push() leaves the settings page underneath, so a later pop() has a page to return
            // to.
            scope.get<Router>().push(location);
            if (!QTest::qWaitFor([&] { return visible(screen); }))
                return false;
            QTest::qWait(400); // the navigator takes no input while a page comes in
            return true;
        }

        // Dialogs live in the window's overlay, beside the App's root item.
        QQuickItem *find(const QString &name) const { return findItem(view->contentItem(), name); }
        // isVisible() is false as soon as a parent is hidden, and a missing item counts as not
        // visible. An item scrolled out of view still counts as visible, which is why click()
        // scrolls first.
        bool visible(const QString &name) const {
            QQuickItem *item = find(name);
            return item && item->isVisible();
        }
        // Part names such as appSwitch or cardHeader repeat from row to row, so the search starts
        // inside the named outer item.
        QQuickItem *in(const QString &outer, const QString &part) const {
            QQuickItem *item = find(outer);
            return item ? findItem(item, part) : nullptr;
        }
        // A missing item gives an empty string, so a comparison fails with a readable message
        // where a null pointer would crash.
        QString text(const QString &name) const {
            QQuickItem *item = find(name);
            return item ? item->property("text").toString() : QString();
        }
        // Scrolls the page so `item` is on screen, then clicks its middle.
        void click(QQuickItem *item) {
            QVERIFY(item);
            // Scrolling comes before the centre is mapped to the scene, because the scroll moves
            // the item.
            reveal(item);
            QTest::mouseClick(view.get(), Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        }
        void reveal(QQuickItem *item) {
            QQuickItem *flick = find(QStringLiteral("pageScroll"));
            if (!flick || !item)
                return;
            const qreal top = item->mapToScene(QPointF(0, 0)).y();
            // An item that starts at 70 or lower down and ends inside the window is left where it
            // is, so clicks do not scroll without need.
            if (top >= 70 && top + item->height() <= view->height())
                return;
            const qreal y =
                item->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
            // Places the item 100 below the top of the scroll area, without going above the start
            // of the page. An item at 640 in the content scrolls to 540, and one at 30 scrolls to
            // 0.
            flick->setProperty("contentY", std::max(0.0, y - 100));
            QTest::qWait(50);
        }
        void type(const QString &field, const QString &text) {
            QQuickItem *input = find(field);
            QVERIFY(input);
            // The field is emptied first, so a second call replaces the earlier text. Typing
            // "PLAY" and then "zzz" leaves "zzz".
            input->setProperty("text", QString());
            input->forceActiveFocus();
            typeKeys(view.get(), text);
        }
        void shot(const QString &name) {
            const QString dirPath = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
            if (dirPath.isEmpty())
                return;
            // The grab takes the window as it is at that moment, so the pause gives a page or
            // theme change time to finish.
            QTest::qWait(300);
            QDir().mkpath(dirPath);
            view->grabWindow().save(dirPath + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
        // The screen in both themes.
        void shots(const QString &name) {
            // Checked here as well as in shot(), so a run without screenshots does not switch the
            // theme at all. A run with them leaves the dark theme set.
            if (qEnvironmentVariableIsEmpty("QORVANE_SCREENSHOT_DIR"))
                return;
            shot(name + QStringLiteral("-dark"));
            runTask(scope.get<ThemeModeNotifier>().setTheme(QVariant(QStringLiteral("light"))));
            shot(name + QStringLiteral("-light"));
            runTask(scope.get<ThemeModeNotifier>().setTheme(QVariant(QStringLiteral("dark"))));
        }
        QList<QVariantMap> argsOf(const QString &method) {
            QList<QVariantMap> out;
            // Keeps the order of the engine's log, so last() on the result is the latest call of
            // that method.
            for (const QCborMap &call : engine.callsOf(method))
                out << call.value(QStringLiteral("args")).toMap().toVariantMap();
            return out;
        }
        // Every item Tab reaches from `first`, going round the page once or more.
        QSet<QQuickItem *> tabRound(QQuickItem *first, int presses) {
            QSet<QQuickItem *> reached;
            first->forceActiveFocus(Qt::TabFocusReason);
            for (int i = 0; i < presses; ++i) {
                // The focused item is noted before the key press, so `first` counts as reached and
                // the item focused by the last press does not.
                reached.insert(view->activeFocusItem());
                QTest::keyClick(view.get(), Qt::Key_Tab);
            }
            return reached;
        }
    };

private slots:
    // Runs after each test function and each data row. The language is shared by the whole process
    // and the fixture starts the App in English, so it is set back here.
    void cleanup() { AppStrings::setCurrentLanguage(QStringLiteral("es")); }

    void dnsChoiceReachesTheEngineAndTheTestMeasuresALookup() {
        Fixture f([](PreferenceStore &p) {
            runTask(p.setString(PrefKey::dnsServer, QStringLiteral("Qorvane DNS")));
        });
        QVERIFY(f.open(QStringLiteral("/settings/dns"), QStringLiteral("dnsScreen")));
        // The first-run seed opens as the service's own option, not as a custom text.
        QVERIFY(f.in(QStringLiteral("dnsOption:qorvane"), QStringLiteral("optionRadio")));
        QVERIFY(f.find(QStringLiteral("dnsOption:qorvane"))->property("selected").toBool());
        QVERIFY(!f.visible(QStringLiteral("customBox")));
        f.shots(QStringLiteral("dns"));

        f.click(f.find(QStringLiteral("dnsOption:cloudflare")));
        // Compares the full list, so this also proves that no setDns call was sent before the
        // click.
        QTRY_COMPARE(f.argsOf(QStringLiteral("setDns")), (QList<QVariantMap>{{{"server", "1.1.1.1"}}}));
        QCOMPARE(f.prefs->getString(PrefKey::dnsServer), std::optional<QString>("1.1.1.1"));

        // A typed text that is no address is refused and changes nothing.
        f.click(f.find(QStringLiteral("dnsOption:custom")));
        QTRY_VERIFY(f.visible(QStringLiteral("customBox")));
        f.type(QStringLiteral("customInput"), QStringLiteral("my.dns; reboot"));
        QTest::keyClick(f.view.get(), Qt::Key_Return);
        QTRY_VERIFY(f.visible(QStringLiteral("customError")));
        f.shots(QStringLiteral("dns-custom-refused"));
        // A call that must not come cannot be waited for with QTRY. The pause gives a wrong one
        // time to reach the engine before the count is checked.
        QTest::qWait(50);
        QCOMPARE(f.argsOf(QStringLiteral("setDns")).size(), 1);
        QCOMPARE(f.prefs->getString(PrefKey::dnsServer), std::optional<QString>("1.1.1.1"));

        f.type(QStringLiteral("customInput"), QStringLiteral(" 127.0.0.1 "));
        f.click(f.find(QStringLiteral("customSave")));
        QTRY_COMPARE(f.argsOf(QStringLiteral("setDns")).size(), 2);
        QCOMPARE(f.argsOf(QStringLiteral("setDns")).last(), (QVariantMap{{"server", "127.0.0.1"}}));
        QVERIFY(!f.visible(QStringLiteral("customError")));

        // "Test DNS" asks the chosen server (here the loopback stand-in) and says what it measured.
        f.click(f.find(QStringLiteral("testDnsButton")));
        // The manual clock stands still here, so the button's busy text stays long enough to be
        // read.
        QTRY_COMPARE(f.text(QStringLiteral("testDnsButton")), QStringLiteral("Testing..."));
        QTRY_COMPARE(f.dns.queries, 1);
        QTest::qWait(50); // the answer arrives
        // The query goes over a real socket while the waiting is on the manual clock, so the clock
        // is moved after the answer has had time to arrive.
        f.demoClock.advance(1400ms);
        QTRY_VERIFY(f.visible(QStringLiteral("dnsResult")));
        QCOMPARE(f.text(QStringLiteral("resultTitle")), QStringLiteral("DNS is working correctly"));
        // The rest of the line holds the measured time, which differs from run to run, so the
        // start alone is compared.
        QVERIFY(f.text(QStringLiteral("resultLine")).startsWith(QStringLiteral("Resolved example.com in ")));
        f.shots(QStringLiteral("dns-tested"));
    }

    void killSwitchScreenSwitchesTheEngineAndWalksThroughWithoutTouchingIt() {
        Fixture f;
        QVERIFY(f.open(QStringLiteral("/settings/kill-switch"), QStringLiteral("killSwitchScreen")));
        QCOMPARE(f.text(QStringLiteral("statusTitle")), QStringLiteral("Kill Switch Inactive"));
        QCOMPARE(
            f.in(QStringLiteral("diagramStep3"), QStringLiteral("stepTitle"))->property("text").toString(),
            QStringLiteral("Traffic Exposed!"));
        // With the kill switch off there is nothing to try out, so the button is disabled and a
        // hint is shown.
        QVERIFY(!f.find(QStringLiteral("testButton"))->isEnabled());
        QVERIFY(f.visible(QStringLiteral("testDisabledHint")));
        QVERIFY(!f.find(QStringLiteral("statusCircle"))->property("pulsing").toBool());
        f.shots(QStringLiteral("kill-switch-off"));

        f.click(f.find(QStringLiteral("killSwitchToggle")));
        QTRY_COMPARE(f.argsOf(QStringLiteral("setKillSwitch")).size(), 2); // pushed at start, then the click
        QCOMPARE(f.argsOf(QStringLiteral("setKillSwitch")).last(), (QVariantMap{{"enabled", true}}));
        QTRY_COMPARE(f.text(QStringLiteral("statusTitle")), QStringLiteral("Kill Switch Active"));
        QCOMPARE(
            f.in(QStringLiteral("diagramStep3"), QStringLiteral("stepTitle"))->property("text").toString(),
            QStringLiteral("All Traffic Blocked"));
        QVERIFY(f.find(QStringLiteral("testButton"))->isEnabled());
        QVERIFY(f.find(QStringLiteral("statusCircle"))->property("pulsing").toBool());
        f.shots(QStringLiteral("kill-switch-on"));

        // Taken after the toggle's own call has arrived, so the difference checked further down
        // counts what the walk-through sent and nothing earlier.
        const int callsBefore = int(f.engine.calls().size());
        f.click(f.find(QStringLiteral("testButton")));
        QTRY_COMPARE(f.text(QStringLiteral("testButton")), QStringLiteral("Simulating disconnect..."));
        f.click(f.find(QStringLiteral("testButton"))); // a second press runs no second walk-through
        // The three steps take 1200, 1500 and 1200 ms, so the result shows after 3900 ms of the
        // demo's clock. Each text is checked before the next advance, as one big jump would skip
        // the steps between.
        f.demoClock.advance(1200ms);
        QTRY_COMPARE(f.text(QStringLiteral("testButton")), QStringLiteral("Kill switch activating..."));
        f.demoClock.advance(1500ms);
        QTRY_COMPARE(f.text(QStringLiteral("testButton")), QStringLiteral("Reconnecting VPN..."));
        f.demoClock.advance(1200ms);
        QTRY_VERIFY(f.visible(QStringLiteral("testResult")));
        QVERIFY(!f.visible(QStringLiteral("testArea")));
        QVERIFY(f.text(QStringLiteral("resultTitle")).contains(QStringLiteral("kill switch on")));
        f.shots(QStringLiteral("kill-switch-result"));
        // The result gives way to the test button again after 4000 ms more, with no action by the
        // user.
        f.demoClock.advance(4000ms);
        QTRY_VERIFY(f.visible(QStringLiteral("testArea")));
        QCOMPARE(f.text(QStringLiteral("testButton")), QStringLiteral("Test Kill Switch"));
        // The walk-through sent the engine nothing.
        QCOMPARE(int(f.engine.calls().size()) - callsBefore, 0);

        // Leaving mid-way ends it and cancels what was pending.
        f.click(f.find(QStringLiteral("testButton")));
        // The demo must be seen running before the page is left, or its end would prove nothing.
        QTRY_VERIFY(f.scope.get<KillSwitchDemo>().running());
        f.scope.get<Router>().pop();
        QTRY_VERIFY(!f.scope.get<KillSwitchDemo>().running());
        // Nothing is left waiting on the clock, so no step of the abandoned walk-through can fire
        // after the screen has gone.
        QCOMPARE(f.demoClock.pendingCount(), 0);
    }

    void splitTunnelListsTheEnginesAppsAndSendsEachChoice() {
        Fixture f;
        QVERIFY(f.open(QStringLiteral("/settings/split-tunnel"), QStringLiteral("splitTunnelScreen")));
        // The app list comes from the engine over the socket, so the rows may appear after the
        // screen itself.
        QTRY_VERIFY(f.visible(QStringLiteral("app:org.example.mail")));
        QVERIFY(!f.visible(QStringLiteral("emptyApps")));
        QQuickItem *mail = f.in(QStringLiteral("app:org.example.mail"), QStringLiteral("appSwitch"));
        QVERIFY(!mail->property("checked").toBool()); // the stand-in routes every app through the tunnel
        f.shots(QStringLiteral("split-tunnel"));

        f.click(mail);
        // Switching on means excluded from the tunnel: a checked switch goes out as excluded true.
        QTRY_COMPARE(f.argsOf(QStringLiteral("setSplitTunnelApp")),
                     (QList<QVariantMap>{{{"packageName", "org.example.mail"}, {"excluded", true}}}));
        // The row is looked up again because the list may have rebuilt its rows after the choice.
        mail = f.in(QStringLiteral("app:org.example.mail"), QStringLiteral("appSwitch"));
        QTRY_VERIFY(mail->property("checked").toBool()); // the switch shows the choice made

        // By keyboard: Space moves the focused switch.
        QQuickItem *player = f.in(QStringLiteral("app:org.example.player"), QStringLiteral("appSwitch"));
        player->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(f.view.get(), Qt::Key_Space);
        QTRY_COMPARE(f.argsOf(QStringLiteral("setSplitTunnelApp")).size(), 2);
        QCOMPARE(f.argsOf(QStringLiteral("setSplitTunnelApp")).last(),
                 (QVariantMap{{"packageName", "org.example.player"}, {"excluded", true}}));
        QTRY_VERIFY(f.in(QStringLiteral("app:org.example.player"), QStringLiteral("appSwitch"))
                        ->property("checked")
                        .toBool());

        // Capitals must still find the player app. Rows that do not match are removed from the
        // item tree and not just hidden, hence the check that find() gives null.
        f.type(QStringLiteral("searchInput"), QStringLiteral("PLAY"));
        QTRY_VERIFY(!f.find(QStringLiteral("app:org.example.mail")));
        QVERIFY(f.visible(QStringLiteral("app:org.example.player")));
        f.type(QStringLiteral("searchInput"), QStringLiteral("zzz"));
        QTRY_VERIFY(!f.find(QStringLiteral("app:org.example.player")));
        QVERIFY(!f.visible(QStringLiteral("emptyApps"))); // a search never shows the empty state
    }

    void protocolChoiceAndAPortForOneProtocol() {
        Fixture f;
        QVERIFY(f.open(QStringLiteral("/settings/protocol"), QStringLiteral("protocolScreen")));
        // Port chips stay hidden until the advanced switch is on.
        QVERIFY(!f.visible(QStringLiteral("portChip:51820")));
        f.shots(QStringLiteral("protocol"));

        f.click(f.in(QStringLiteral("protocolCard:Hysteria2"), QStringLiteral("cardHeader")));
        QTRY_COMPARE(f.prefs->getString(PrefKey::selectedProtocol), std::optional<QString>("Hysteria2"));
        QTRY_VERIFY(f.find(QStringLiteral("protocolCard:Hysteria2"))->property("selected").toBool());

        f.click(f.find(QStringLiteral("advancedSwitch")));
        QTRY_VERIFY(f.in(QStringLiteral("protocolCard:WireGuard"), QStringLiteral("cardPorts"))->isVisible());
        // The Auto card offers no ports, even with the advanced switch on.
        QVERIFY(!f.in(QStringLiteral("protocolCard:Auto"), QStringLiteral("cardPorts"))->isVisible());
        QQuickItem *wgPort = f.in(QStringLiteral("protocolCard:WireGuard"), QStringLiteral("portChip:51820"));
        f.click(wgPort);
        QTRY_COMPARE(f.prefs->getInt(PrefKey::selectedPort), std::optional<qint64>(51820));
        // The port is stored together with the protocol it belongs to, which lets it differ from
        // the selected protocol.
        QCOMPARE(f.prefs->getString(PrefKey::selectedPortProtocol), std::optional<QString>("WireGuard"));
        QTRY_VERIFY(wgPort->property("marked").toBool());
        // The protocol chosen stays; the port marks only WireGuard's chip.
        QCOMPARE(f.prefs->getString(PrefKey::selectedProtocol), std::optional<QString>("Hysteria2"));
        f.click(f.in(QStringLiteral("protocolCard:Hysteria2"), QStringLiteral("whyToggle")));
        QTRY_VERIFY(
            f.in(QStringLiteral("protocolCard:Hysteria2"), QStringLiteral("cardDetails"))->isVisible());
        // Opening the details of one card leaves the others closed.
        QVERIFY(!f.in(QStringLiteral("protocolCard:CDN"), QStringLiteral("cardDetails"))->isVisible());
        // The details opened above may have pushed the chip out of view, so the page is scrolled
        // back before the pictures are taken.
        f.reveal(wgPort);
        f.shots(QStringLiteral("protocol-ports"));
        f.click(wgPort);
        // A second click on the marked chip takes the choice back, and the stored port is removed,
        // not set to 0.
        QTRY_COMPARE(f.prefs->getInt(PrefKey::selectedPort), std::nullopt);
    }

    void trustedNetworksOfferTheCurrentNetworkAndConfirmRemoval() {
        Fixture f([](PreferenceStore &p) {
            // The networks are stored as one string holding a JSON array, so the seed is written
            // in that form.
            runTask(p.setString(PrefKey::trustedNetworks, QStringLiteral(R"(["Office"])")));
        });
        QVERIFY(
            f.open(QStringLiteral("/settings/trusted-networks"), QStringLiteral("trustedNetworksScreen")));
        QTRY_VERIFY(f.visible(QStringLiteral("addCurrentRow"))); // the stand-in names "QorvaneDemo"
        QCOMPARE(
            f.in(QStringLiteral("addCurrentRow"), QStringLiteral("rowSubtitle"))->property("text").toString(),
            QStringLiteral("QorvaneDemo"));
        f.shots(QStringLiteral("trusted-networks"));
        f.click(f.find(QStringLiteral("addCurrentRow")));
        QTRY_VERIFY(f.visible(QStringLiteral("network:QorvaneDemo")));
        // Once the current network is trusted, the row that offers it goes away, so it cannot be
        // added twice from there.
        QVERIFY(!f.visible(QStringLiteral("addCurrentRow")));
        // The new name goes to the end of the array, after the seeded "Office", and the text has
        // no spaces between entries.
        QCOMPARE(f.prefs->getString(PrefKey::trustedNetworks),
                 std::optional<QString>(R"(["Office","QorvaneDemo"])"));

        f.click(f.find(QStringLiteral("addManualRow")));
        QTRY_VERIFY(f.visible(QStringLiteral("networkNameInput")));
        // The dialog has to focus its field by itself. The keys below go to whichever item has
        // focus, and the test does not click the field first.
        QTRY_VERIFY(f.find(QStringLiteral("networkNameInput"))->hasActiveFocus());
        f.shots(QStringLiteral("trusted-networks-add"));
        // The name is stored without the spaces around it, so the row to look for is network:Home.
        typeKeys(f.view.get(), QStringLiteral("  Home "));
        QTest::keyClick(f.view.get(), Qt::Key_Return);
        QTRY_VERIFY(f.visible(QStringLiteral("network:Home")));

        f.click(f.in(QStringLiteral("network:Office"), QStringLiteral("deleteNetwork")));
        // The delete button only opens a question. The network stays until removeConfirm is
        // clicked.
        QTRY_VERIFY(f.visible(QStringLiteral("removeConfirm")));
        f.click(f.find(QStringLiteral("removeConfirm")));
        QTRY_VERIFY(!f.find(QStringLiteral("network:Office")));
        // The other two names keep the order in which they were added.
        QTRY_COMPARE(f.prefs->getString(PrefKey::trustedNetworks),
                     std::optional<QString>(R"(["QorvaneDemo","Home"])"));
    }

    void notificationSwitchesAreStored() {
        Fixture f;
        QVERIFY(
            f.open(QStringLiteral("/settings/notifications"), QStringLiteral("notificationSettingsScreen")));
        QQuickItem *traffic = f.in(QStringLiteral("trafficAlertsRow"), QStringLiteral("tileSwitch"));
        // The fixture seeds no value for this switch, so being on is its default.
        QVERIFY(traffic->property("checked").toBool());
        f.shots(QStringLiteral("notifications"));
        f.click(traffic);
        // Expects a stored false and not a missing value, which the default would turn back to on.
        QTRY_COMPARE(f.prefs->getBool(PrefKey::notifTrafficAlerts), std::optional<bool>(false));
        QTRY_VERIFY(!traffic->property("checked").toBool());
        // Space on a focused switch moves it, as a click does.
        QQuickItem *updates = f.in(QStringLiteral("appUpdatesRow"), QStringLiteral("tileSwitch"));
        updates->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(f.view.get(), Qt::Key_Space);
        QTRY_COMPARE(f.prefs->getBool(PrefKey::notifAppUpdates), std::optional<bool>(false));
    }

    void changelogListsEveryRelease() {
        Fixture f;
        QVERIFY(f.open(QStringLiteral("/settings/changelog"), QStringLiteral("changelogScreen")));
        QVERIFY(f.visible(QStringLiteral("changelogCard:2.0.0")));
        QVERIFY(f.visible(QStringLiteral("changelogCard:1.0.0")));
        f.shots(QStringLiteral("changelog"));
    }

    void debugLogFiltersCopiesAndClears() {
        // The log is one object for the whole process, so entries left by earlier tests would
        // upset the counts below.
        DebugLog::instance().clear();
        Fixture f;
        // Two entries with different tags, one with a detail text, give the filter something to
        // keep and something to drop.
        DebugLog::instance().log(QStringLiteral("VPN"), QStringLiteral("Tunnel up"),
                                 QStringLiteral("protocol=hysteria2"));
        DebugLog::instance().error(QStringLiteral("API"), QStringLiteral("GET /servers failed"));
        QVERIFY(f.open(QStringLiteral("/settings/debug-logs"), QStringLiteral("debugLogsScreen")));
        QVERIFY(f.visible(QStringLiteral("tagChip:ALL")));
        QTRY_VERIFY(f.visible(QStringLiteral("tagChip:VPN")));
        f.shots(QStringLiteral("debug-logs"));

        f.click(f.find(QStringLiteral("tagChip:VPN")));
        // The count follows the chosen tag: of the entries in the log, one carries VPN.
        QTRY_COMPARE(f.text(QStringLiteral("logCount")), QStringLiteral("1 entries"));
        f.click(f.find(QStringLiteral("copyLogs")));
        const QString copied = f.scope.get<Clipboard>().text();
        // The detail text goes on its own line, indented by two spaces, under the entry it belongs
        // to.
        QVERIFY(copied.contains(QStringLiteral("[VPN] Tunnel up\n  protocol=hysteria2")));
        QVERIFY(
            copied.contains(QStringLiteral("[API] GET /servers failed"))); // the whole log, not the filter

        f.click(f.find(QStringLiteral("clearLogs")));
        QTRY_VERIFY(f.visible(QStringLiteral("noLogs")));
        QCOMPARE(f.text(QStringLiteral("logCount")), QStringLiteral("0 entries"));
        // The tag chips come from the entries, so clearing the log removes them. The API entry
        // goes too, although the VPN filter was hiding it.
        QVERIFY(!f.find(QStringLiteral("tagChip:API")));
    }

    // Tab alone reaches the controls of each screen.
    void keyboardReachesTheControls_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("controls");
        // Parts such as cardHeader appear once per card. The test looks up one match inside the
        // screen and expects Tab to reach that one.
        QTest::newRow("dns") << "/settings/dns"
                             << "dnsScreen"
                             << QStringList{"bannerToggle", "dnsOption:google", "dnsOption:custom",
                                            "testDnsButton"};
        QTest::newRow("protocol") << "/settings/protocol"
                                  << "protocolScreen"
                                  << QStringList{"advancedSwitch", "cardHeader", "whyToggle"};
        QTest::newRow("kill switch") << "/settings/kill-switch"
                                     << "killSwitchScreen" << QStringList{"killSwitchToggle"};
        QTest::newRow("trusted") << "/settings/trusted-networks"
                                 << "trustedNetworksScreen" << QStringList{"addManualRow"};
        QTest::newRow("logs") << "/settings/debug-logs"
                              << "debugLogsScreen"
                              << QStringList{"shareLogs", "copyLogs", "clearLogs", "tagChip:ALL"};
    }
    void keyboardReachesTheControls() {
        QFETCH(QString, location);
        QFETCH(QString, screen);
        QFETCH(QStringList, controls);
        Fixture f;
        QVERIFY(f.open(location, screen));
        // Starts from the back button and presses Tab 60 times. If a screen gains so many controls
        // that 60 presses no longer reach the listed ones, this number has to grow.
        const QSet<QQuickItem *> reached = f.tabRound(f.find(QStringLiteral("pageBack")), 60);
        for (const QString &name : controls) {
            QQuickItem *item = f.in(screen, name);
            QVERIFY2(item, qPrintable(name));
            // Compares the items themselves and not their names, so a control of the same name
            // elsewhere in the window does not count.
            QVERIFY2(reached.contains(item), qPrintable(name));
        }
    }
};

// The moc output is included after the class because the class with Q_OBJECT is defined in this
// .cpp and not in a header.
QTEST_MAIN(TestSettingsDetailScreens)
#include "tst_settings_detail_screens.moc"
