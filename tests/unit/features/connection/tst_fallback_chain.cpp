/*
 * Drives the connection fallback chain against a fake engine on a hand-moved clock, so limits of
 * many seconds are checked to the millisecond without real waiting. A test scripts what the engine
 * answers, runs the chain's task to its end, and then compares the result with the engine calls
 * recorded, their times and the log lines. Data passes from a set of server links through the
 * selector's order into the chain, and from there as connect arguments into the fake engine. The
 * debug log is one instance for the whole process, so tests that read it clear it first.
 */
#include "core/channel/missing_handler.h"
#include "core/log/debug_log.h"
#include "data/services/preference_store.h"
#include "features/connection/connect_timeout.h"
#include "features/connection/connection_failure.h"
#include "features/connection/fallback_chain.h"
#include "features/connection/network_analyzer.h"
#include "features/connection/protocol_memory.h"
#include "features/connection/smart_protocol_selector.h"
#include "support/fake_connectivity.h"
#include "support/fake_network_probes.h"
#include "support/fake_vpn_service.h"
#include "support/manual_drive.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace std::chrono_literals;
using P = VpnProtocol;
using Order = QList<VpnProtocol>;
using Args = VpnService::ConnectArgs;

namespace {

// A selector whose answer the test decides (or the real one when none is set).
class ScriptedSelector : public SmartProtocolSelector {
public:
    using SmartProtocolSelector::SmartProtocolSelector;
    // While set, this order is returned whatever protocol is asked for; resetting it hands the
    // question back to the base class.
    std::optional<Order> order;
    // Looked at before order, so the failure wins even when an order is set as well.
    bool fail = false;
    // Being a coroutine, it delivers the exception through the returned task: the caller sees it
    // when awaiting, not at the call itself.
    QCoro::Task<Order> selectProtocols(VpnProtocol protocol) override {
        if (fail)
            throw std::runtime_error("selector broke");
        if (order)
            co_return *order;
        co_return co_await SmartProtocolSelector::selectProtocols(protocol);
    }
};

// Members are built in declaration order and destroyed in reverse, and later ones hold references
// to earlier ones. The chain therefore comes last: it is built when the engine, selector and clock
// exist and is gone before any of them. Keep that order when adding a member.
struct Rig {
    explicit Rig(FallbackChain::Timings timings = {})
        : chain(std::make_unique<FallbackChain>(vpn, selector, clock, timings)) {}
    ManualClock clock;
    QTemporaryDir dir;
    // Needs dir to be built already. The file lies in a fresh temporary directory, so what one
    // test's protocol memory stores cannot reach another test.
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    FakeConnectivity connectivity;
    FakeNetworkProbes probes;
    NetworkAnalyzer analyzer{connectivity, probes, clock};
    ProtocolMemory memory{*prefs, clock};
    ScriptedSelector selector{analyzer, memory};
    FakeVpnService vpn{clock};
    // Held by pointer so that a test can destroy the chain while an attempt is still running and
    // keep the rest of the rig.
    std::unique_ptr<FallbackChain> chain;
};

// The links differ in host, port or key, so a comparison shows which one reached the engine.
// kVless and kCdn share port 443 and are told apart by host.
const QString kVless = QStringLiteral("vless://5f0c@vpn1.example.net:443?security=reality&sni=a.example#es");
const QString kHy2 = QStringLiteral("hysteria2://pw@vpn1.example.net:8443/?sni=vpn1.example.net");
const QString kCdn = QStringLiteral("vless://5f0c@cdn.example.net:443?type=ws&path=%2Fws");
const QString kWg =
    QStringLiteral("[Interface]\nPrivateKey = wgkey\n[Peer]\nEndpoint = vpn1.example.net:51820\n");
const QString kAwg = QStringLiteral("[Interface]\nPrivateKey = awgkey\nJc = 4\n");

// Gives each of the five protocols something to connect with. Alternative ports are left at their
// default; tests that want port retries add their own.
VpnLinks fullLinks() {
    VpnLinks l;
    l.vlessLink = kVless;
    l.hysteria2Link = kHy2;
    l.vlessLinkCdn = kCdn;
    l.wgConfig = kWg;
    l.awgConfig = kAwg;
    return l;
}

ServerModel server() {
    ServerModel s;
    s.id = QStringLiteral("srv-mad-1");
    s.name = QStringLiteral("Madrid 1");
    return s;
}

// Arguments left out are passed on as null strings, for answers that carry no address, protocol or
// error text.
QCborMap state(const char *s, const QString &ip = {}, const QString &protocol = {},
               const QString &error = {}) {
    return FakeVpnService::state(QString::fromLatin1(s), ip, protocol, error);
}

// QUrl gives -1 when the link names no port, so a link that lost its port shows up as a mismatch.
int portOf(const QString &link) {
    return QUrl(link).port();
}

// Runs the callable and turns its exception into text. A run that ends normally yields a marker,
// so a comparison with an expected message fails instead of passing unnoticed.
template <typename F> QString failureMessage(F &&run) {
    try {
        run();
    } catch (const std::exception &e) {
        return DebugLog::describe(e);
    }
    return QStringLiteral("<no failure>");
}

} // namespace

// Lets Order be stored in a QVariant, which the data column of staticOrderPutsTheRequestFirst
// relies on.
Q_DECLARE_METATYPE(Order)

class TestFallbackChain : public QObject {
    Q_OBJECT
private slots:
    void vlessGoesThroughThreeAlternativePortsBeforeTheNextProtocol() {
        Rig rig;
        // VLESS reports an error at its first poll, so a failed try costs 1 s of polling plus the
        // pause, and only Hysteria2 can end the chain.
        rig.vpn.statusScript = [](const Args &a, int) {
            return a.protocol == QLatin1String("vlessReality") ? state("error")
                                                               : state("connected", "10.8.0.2", "hysteria2");
        };
        VpnLinks links = fullLinks();
        // Four ports are offered but three are tried: 993 must not appear among the ports compared
        // below.
        links.alternativePorts = {8443, 2096, 2087, 993};
        const auto info =
            driveOnClock(rig.clock, rig.chain->connectWithFallback(links, {}, {P::VlessReality, P::Hysteria2},
                                                                   server(), [] { return false; }));
        // Address and protocol come from the engine's status answer, not from the protocol the
        // chain asked for.
        QCOMPARE(info, (ConnectionInfo{QStringLiteral("10.8.0.2"), QStringLiteral("hysteria2")}));

        const auto connects = rig.vpn.callsOf(QStringLiteral("connect"));
        QCOMPARE(connects.size(), 5);
        QList<int> ports;
        // The first four connects belong to VLESS: the link as given, then the same link with its
        // port replaced. The fifth is checked separately.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(connects[i].args.protocol, QStringLiteral("vlessReality"));
            ports << portOf(connects[i].args.vlessUri);
        }
        QCOMPARE(ports, (QList<int>{443, 8443, 2096, 2087}));
        QCOMPARE(connects[4].args.protocol, QStringLiteral("hysteria2"));
        // Each alternative port follows a disconnect and a 1 s pause.
        QCOMPARE(rig.vpn.methods(),
                 (QStringList{"connect", "getStatus", "disconnect", "connect", "getStatus", "disconnect",
                              "connect", "getStatus", "disconnect", "connect", "getStatus", "disconnect",
                              "connect", "getStatus"}));
        QList<qint64> connectTimes, disconnectTimes;
        for (const auto &c : connects)
            connectTimes << c.at.count();
        for (const auto &c : rig.vpn.callsOf(QStringLiteral("disconnect")))
            disconnectTimes << c.at.count();
        // Traced: connect at 0, error at the 1 s poll, disconnect at 1 s, pause until 2 s, next
        // connect. Four failed tries of 2 s put the Hysteria2 connect at 8 s, after the same pause
        // as between ports.
        QCOMPARE(connectTimes, (QList<qint64>{0, 2000, 4000, 6000, 8000}));
        QCOMPARE(disconnectTimes, (QList<qint64>{1000, 3000, 5000, 7000}));
    }

    // Covers three ways a try can fail: the engine reports an error, the polls run out, and the
    // connect call itself throws.
    void summaryHasOneLinePerFailedTry() {
        Rig rig;
        rig.vpn.statusScript = [](const Args &a, int) {
            if (a.protocol == QLatin1String("vlessReality"))
                return state("error", {}, {}, QStringLiteral("REALITY handshake rejected"));
            return state("connecting");
        };
        // The thrown text starts with "Exception: ", which must be gone from both the summary and
        // the log line checked below.
        rig.vpn.connectScript = [](const Args &a) {
            if (a.protocol == QLatin1String("cdn"))
                throw std::runtime_error("Exception: CDN edge unreachable");
        };
        VpnLinks links = fullLinks();
        links.alternativePorts = {8443, 2096};
        // Without this, lines left in the shared log by an earlier test could satisfy the
        // contains() checks.
        DebugLog::instance().clear();
        const QString message = failureMessage([&] {
            driveOnClock(rig.clock,
                         rig.chain->connectWithFallback(links, {}, {P::VlessReality, P::Hysteria2, P::Cdn},
                                                        server(), [] { return false; }));
        });
        // Lines follow the order of the tries, so the alternative ports stand directly under their
        // protocol and before the next one. A time-out is given as a short fixed text instead of
        // the user message of ConnectTimeout.
        QCOMPARE(message, QStringLiteral("No se pudo conectar con ningun protocolo:\n"
                                         "  - VLESS+Reality: REALITY handshake rejected\n"
                                         "  - VLESS:8443: REALITY handshake rejected\n"
                                         "  - VLESS:2096: REALITY handshake rejected\n"
                                         "  - Hysteria2: timed out\n"
                                         "  - CDN: CDN edge unreachable"));
        QStringList logged;
        // Prepending reverses the order of entries(); the checks below only ask whether a line is
        // present, so they do not depend on it.
        for (const LogEntry &e : DebugLog::instance().entries())
            logged.prepend(e.message);
        // The start of the try on port 8443 is logged twice, once in English and once in Spanish,
        // and both lines are required.
        for (const char *line :
             {"Fallback attempt 1/3: trying VLESS+Reality",
              "VLESS+Reality failed: REALITY handshake rejected", "Trying VLESS on alternative port 8443",
              "Intentando VLESS en puerto alternativo 8443",
              "VLESS port 2096 failed: REALITY handshake rejected", "Hysteria2 timed out",
              "CDN error: CDN edge unreachable"})
            QVERIFY2(logged.contains(QString::fromUtf8(line)), line);
        // Three VLESS tries, Hysteria2 and CDN make five. CDN is torn down too, although its
        // connect call threw.
        QCOMPARE(rig.vpn.callsOf(QStringLiteral("disconnect")).size(), 5); // after every failed try
    }

    void progressIsReportedForEachProtocolAndOnSuccess() {
        Rig rig;
        rig.vpn.statusScript = [](const Args &a, int) {
            return a.protocol == QLatin1String("vlessReality") ? state("error") : state("connected");
        };
        QList<FallbackProgress> reports;
        driveOnClock(rig.clock, rig.chain->connectWithFallback(
                                    fullLinks(), [&](const FallbackProgress &p) { reports << p; },
                                    {P::VlessReality, P::Hysteria2}, server(), [] { return false; }));
        // The list grows with the protocols tried so far, the number is the zero-based place in
        // the order, and the last field is the protocol being tried. Success adds one more report
        // with the same list and place but no current protocol.
        QCOMPARE(reports, (QList<FallbackProgress>{{{P::VlessReality}, 0, P::VlessReality},
                                                   {{P::VlessReality, P::Hysteria2}, 1, P::Hysteria2},
                                                   {{P::VlessReality, P::Hysteria2}, 1, std::nullopt}}));
    }

    // Polls come once a second and the first one after a full second, so in these rows the number
    // of polls equals the end time in seconds: 8000 ms gives 8 polls.
    void pollingDecidesEachAttempt_data() {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<qint64>("timeoutMs");
        QTest::addColumn<QString>("outcome"); // the failure's text form, or "connected"
        QTest::addColumn<qint64>("endsAtMs");
        QTest::addColumn<int>("polls");
        // The engine sent no text, so a general message is used; the row after it shows that the
        // engine's own text takes precedence.
        QTest::newRow("error without message")
            << 0 << qint64(10000) << "VpnException(unknown): Error de conexion" << qint64(1000) << 1;
        QTest::newRow("error with the engine's message")
            << 1 << qint64(10000) << "VpnException(unknown): TLS handshake failed" << qint64(1000) << 1;
        QTest::newRow("never connected: timed out after 10 s")
            << 2 << qint64(10000) << "La VPN no pudo conectarse. Intenta con otro servidor." << qint64(10000)
            << 10;
        QTest::newRow("alternative port: timed out after 8 s")
            << 2 << qint64(8000) << "La VPN no pudo conectarse. Intenta con otro servidor." << qint64(8000)
            << 8;
        // A status map without a state counts as "not yet", so the attempt runs to its full 10 s
        // like one that keeps connecting.
        QTest::newRow("a missing state keeps polling")
            << 3 << qint64(10000) << "La VPN no pudo conectarse. Intenta con otro servidor." << qint64(10000)
            << 10;
        QTest::newRow("a platform error of the query ends at once")
            << 4 << qint64(10000) << "VpnException(STATUS): Status query failed" << qint64(1000) << 1;
        // The first poll throws MissingHandler at 1 s, the second a plain runtime_error at 2 s,
        // and the third connects at 3 s. Only a VpnException, as in the row before, ends the
        // attempt.
        QTest::newRow("other query failures are ignored")
            << 5 << qint64(10000) << "connected" << qint64(3000) << 3;
    }
    void pollingDecidesEachAttempt() {
        QFETCH(int, scenario);
        QFETCH(qint64, timeoutMs);
        QFETCH(QString, outcome);
        QFETCH(qint64, endsAtMs);
        QFETCH(int, polls);
        Rig rig;
        rig.vpn.statusScript = [scenario](const Args &, int poll) -> QCborMap {
            switch (scenario) {
            case 0:
                return state("error");
            case 1:
                return state("error", {}, {}, QStringLiteral("TLS handshake failed"));
            case 2:
                return state("connecting");
            case 3:
                return QCborMap{};
            case 4:
                throw VpnException(QStringLiteral("Status query failed"), QStringLiteral("STATUS"));
            // Scenario 5. The poll number starts at 0, so the two failing polls are 0 and 1 and
            // the connection appears from poll 2 on.
            default:
                if (poll == 0)
                    throw MissingHandler(VpnService::kMethodChannel, QStringLiteral("getStatus"),
                                         QStringLiteral("engine not running"));
                if (poll == 1)
                    throw std::runtime_error("garbled answer");
                return state("connected", QStringLiteral("10.8.0.9"));
            }
        };
        QString got;
        try {
            const auto info = driveOnClock(
                rig.clock, rig.chain->tryProtocolWithTimeout(fullLinks(), P::VlessReality, server(),
                                                             std::chrono::milliseconds(timeoutMs), kVless));
            QCOMPARE(info.vpnIp, QStringLiteral("10.8.0.9"));
            got = QStringLiteral("connected");
        } catch (const ConnectTimeout &e) {
            // A time-out is compared by its plain user message, while the handler below adds type
            // and code through describe(). The more specific handler has to stand first to be
            // reached.
            got = e.message();
        } catch (const std::exception &e) {
            got = DebugLog::describe(e);
        }
        QCOMPARE(got, outcome);
        // The clock stops at the deciding poll: the 1 s pause between tries belongs to the chain
        // and is not part of a single attempt.
        QCOMPARE(rig.clock.now().count(), endsAtMs);
        QCOMPARE(rig.vpn.callsOf(QStringLiteral("getStatus")).size(), polls);
    }

    // The budget is looked at between attempts only: an attempt under way finishes first.
    void budgetIsCheckedBeforeEachProtocol() {
        FallbackChain::Timings t;
        // VLESS ends at 10 s and its pause at 11 s, still inside 15 s, so Hysteria2 starts and
        // runs its full 10 s. The next look at the clock comes at 22 s and CDN is not tried.
        t.totalBudget = 15s;
        Rig rig(t);
        rig.vpn.statusScript = [](const Args &, int) { return state("connecting"); };
        const QString message = failureMessage([&] {
            driveOnClock(rig.clock, rig.chain->connectWithFallback(fullLinks(), {},
                                                                   {P::VlessReality, P::Hysteria2, P::Cdn},
                                                                   server(), [] { return false; }));
        });
        // Running out of budget replaces the per-try summary with this text, whose number counts
        // the protocols started.
        QCOMPARE(message, QStringLiteral("Total connection timeout exceeded after 2 attempt(s)"));
        QCOMPARE(rig.vpn.callsOf(QStringLiteral("connect")).size(), 2);
        QCOMPARE(rig.clock.now(), 22s); // 10 s + 1 s + 10 s + 1 s, past the 15 s budget
    }

    void budgetEndsTheAlternativePortLoop() {
        FallbackChain::Timings t;
        // The first try and its pause end at 11 s, so port 8443 still gets its 8 s. By then it is
        // 19 s, past the budget, and ports 2096 and 2087 are left out.
        t.totalBudget = 12s;
        Rig rig(t);
        rig.vpn.statusScript = [](const Args &, int) { return state("connecting"); };
        VpnLinks links = fullLinks();
        links.alternativePorts = {8443, 2096, 2087};
        const QString message = failureMessage([&] {
            driveOnClock(rig.clock, rig.chain->connectWithFallback(links, {}, {P::VlessReality}, server(),
                                                                   [] { return false; }));
        });
        // VLESS is the only protocol asked for, so no further protocol remains to be stopped by
        // the budget. The chain ends with its usual summary, listing the two tries that were made.
        QCOMPARE(message, QStringLiteral("No se pudo conectar con ningun protocolo:\n"
                                         "  - VLESS+Reality: timed out\n"
                                         "  - VLESS:8443: timed out"));
    }

    // An engine that takes a connect call but never answers it: the protocol fails like a time-out
    // after its own limit, is torn down, and the next protocol is tried.
    void silentConnectFailsTheProtocolAfterItsLimit() {
        Rig rig;
        rig.vpn.silentProtocols = {QStringLiteral("vlessReality")};
        // Reports a connection for whichever protocol was asked for, so the Hysteria2 in the
        // result shows that the silent VLESS call was not taken for a success.
        rig.vpn.statusScript = [](const Args &a, int) { return state("connected", "10.8.0.9", a.protocol); };
        const auto info = driveOnClock(
            rig.clock, rig.chain->connectWithFallback(fullLinks(), {}, {P::VlessReality, P::Hysteria2},
                                                      server(), [] { return false; }));
        QCOMPARE(info, (ConnectionInfo{QStringLiteral("10.8.0.9"), QStringLiteral("hysteria2")}));
        const auto connects = rig.vpn.callsOf(QStringLiteral("connect"));
        QCOMPARE(connects.size(), 2);
        QCOMPARE(connects[1].at, 11s); // 10 s for the silent call, then the 1 s pause
        QCOMPARE(rig.vpn.callsOf(QStringLiteral("disconnect")).first().at, 10s);
        rig.clock.advance(2h); // let the unanswered call end before the rig goes
    }

    // With every connect call unanswered the overall budget ends the chain with its own time-out,
    // whether or not the engine answers the teardown.
    void silentEngineEndsTheChainWithTheTotalTimeOut_data() {
        // An unanswered connect call is cut off when the budget ends, unlike the status polling in
        // budgetIsCheckedBeforeEachProtocol, which runs on past it. The attempt cut off is
        // included in the count in the message.
        QTest::addColumn<bool>("disconnectAnswers");
        QTest::addColumn<int>("endsAtMs");
        QTest::addColumn<QString>("message");
        // 4 x (10 s + 1 s pause), then wireguard cut by the budget at 50 s.
        QTest::newRow("teardown answers")
            << true << 50000 << "Total connection timeout exceeded after 5 attempt(s)";
        // 3 x (10 s + 3 s teardown limit + 1 s), amneziaWg cut at 50 s, its teardown up to 53 s.
        QTest::newRow("teardown silent too")
            << false << 53000 << "Total connection timeout exceeded after 4 attempt(s)";
    }
    void silentEngineEndsTheChainWithTheTotalTimeOut() {
        QFETCH(bool, disconnectAnswers);
        QFETCH(int, endsAtMs);
        QFETCH(QString, message);
        Rig rig;
        // Names the five protocols of the static order for Auto, so no attempt gets as far as
        // polling.
        rig.vpn.silentProtocols = {"vlessReality", "hysteria2", "cdn", "amneziaWg", "wireguard"};
        // An hour is far beyond the 3 s the chain waits for a teardown, so a disconnect counts as
        // unanswered.
        if (!disconnectAnswers)
            rig.vpn.disconnectDelay = 1h;
        const QString failure = failureMessage([&] {
            driveOnClock(rig.clock, rig.chain->connectWithFallback(
                                        fullLinks(), {}, FallbackChain::buildStaticFallbackOrder(P::Auto),
                                        server(), [] { return false; }));
        });
        QCOMPARE(failure, message);
        QCOMPARE(rig.clock.now(), Clock::ms(endsAtMs));
        // A teardown begun when the budget ends may still use its own limit, so the chain can
        // overrun by that much and no more: 50 s + 3 s = 53 s in the second row.
        QVERIFY(rig.clock.now() <=
                rig.chain->timings().totalBudget + rig.chain->timings().engineDisconnectLimit);
        // Lets the connects and disconnects still pending in the fake engine run out while the rig
        // they use exists.
        rig.clock.advance(3h);
    }

    // The vlessUri argument is filled for each protocol: with the VLESS link when the server has
    // one, otherwise with the link or configuration of the protocol tried. The other materials
    // travel under their own keys, and a missing one leaves its key out.
    void whatReachesTheEngine_data() {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("material"); // which links the server has
        QTest::addColumn<QString>("vlessUri");
        QTest::addColumn<QStringList>("keys");
        // The order counts as well: QCborMap iterates in insertion order and the lists are
        // compared item by item.
        const QStringList all{"vlessUri", "serverId", "protocol", "hysteria2Uri",
                              "cdnUri",   "wgConfig", "awgConfig"};
        QTest::newRow("vless") << int(P::VlessReality) << "full" << kVless << all;
        QTest::newRow("hysteria2 carries the vless link") << int(P::Hysteria2) << "full" << kVless << all;
        QTest::newRow("cdn carries the vless link") << int(P::Cdn) << "full" << kVless << all;
        QTest::newRow("amneziawg sends its own configuration")
            << int(P::AmneziaWg) << "full" << kVless << all;
        QTest::newRow("wireguard-only server") << int(P::Wireguard) << "wg" << kWg
                                               << QStringList{"vlessUri", "serverId", "protocol", "wgConfig"};
        // The server has a Hysteria2 link too, but the link of the protocol being tried takes the
        // place of the missing VLESS link.
        QTest::newRow("cdn without vless")
            << int(P::Cdn) << "hy2+cdn" << kCdn
            << QStringList{"vlessUri", "serverId", "protocol", "hysteria2Uri", "cdnUri"};
        QTest::newRow("amneziawg-only server")
            << int(P::AmneziaWg) << "awg" << kAwg
            << QStringList{"vlessUri", "serverId", "protocol", "awgConfig"};
    }
    void whatReachesTheEngine() {
        QFETCH(int, protocol);
        QFETCH(QString, material);
        QFETCH(QString, vlessUri);
        QFETCH(QStringList, keys);
        // Starts empty and gets only what the row names, so a misspelt material leaves the
        // protocol without a link.
        VpnLinks links;
        if (material == QLatin1String("full"))
            links = fullLinks();
        if (material == QLatin1String("wg"))
            links.wgConfig = kWg;
        if (material == QLatin1String("awg"))
            links.awgConfig = kAwg;
        if (material == QLatin1String("hy2+cdn")) {
            links.hysteria2Link = kHy2;
            links.vlessLinkCdn = kCdn;
        }
        Rig rig;
        const auto p = VpnProtocol(protocol);
        // The optional from linkFor is dereferenced here, so a new row must give its protocol
        // something to connect with.
        driveOnClock(rig.clock,
                     rig.chain->tryProtocol(links, p, server(), *FallbackChain::linkFor(p, links)));
        const Args sent = rig.vpn.callsOf(QStringLiteral("connect")).at(0).args;
        // The fake engine records the arguments as a struct; passing them through the service's
        // own conversion shows which keys would be sent.
        const QCborMap map = VpnService::connectArguments(sent);
        QStringList sentKeys;
        for (auto it = map.begin(); it != map.end(); ++it)
            sentKeys << it.key().toString();
        QCOMPARE(sentKeys, keys);
        QCOMPARE(sent.vlessUri, vlessUri);
        QCOMPARE(sent.serverId, QStringLiteral("srv-mad-1"));
        QCOMPARE(sent.protocol, vpnProtocolName(p));
        if (material == QLatin1String("wg"))
            QCOMPARE(sent.wgConfig, kWg);
        // Applies to both AmneziaWG rows: the configuration goes under its own key even when
        // vlessUri already holds the same text.
        if (p == P::AmneziaWg)
            QCOMPARE(sent.awgConfig, kAwg);
    }

    // The requested protocol moves to the front and the others keep their relative order. Auto is
    // not a protocol to try, so it adds no entry and leaves the default order.
    void staticOrderPutsTheRequestFirst_data() {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<Order>("order");
        QTest::newRow("auto") << int(P::Auto)
                              << Order{P::VlessReality, P::Hysteria2, P::Cdn, P::AmneziaWg, P::Wireguard};
        QTest::newRow("wireguard") << int(P::Wireguard)
                                   << Order{P::Wireguard, P::VlessReality, P::Hysteria2, P::Cdn,
                                            P::AmneziaWg};
        QTest::newRow("cdn") << int(P::Cdn)
                             << Order{P::Cdn, P::VlessReality, P::Hysteria2, P::AmneziaWg, P::Wireguard};
    }
    void staticOrderPutsTheRequestFirst() {
        QFETCH(int, protocol);
        QFETCH(Order, order);
        QCOMPARE(FallbackChain::buildStaticFallbackOrder(VpnProtocol(protocol)), order);
    }

    void smartOrderKeepsOnlyProtocolsWithMaterial() {
        Rig rig;
        // Material goes missing in two ways here, an empty link and an unset one, and both must
        // drop the protocol.
        VpnLinks links = fullLinks();
        links.hysteria2Link = QString(); // present but empty: no material
        links.awgConfig.reset();
        // The two protocols without material stand first and last, so the expected list also shows
        // that filtering keeps the selector's ranking for the rest.
        rig.selector.order = Order{P::Hysteria2, P::VlessReality, P::Cdn, P::Wireguard, P::AmneziaWg};
        QCOMPARE(runTask(rig.chain->buildSmartFallbackOrder(P::Auto, links)),
                 (Order{P::VlessReality, P::Cdn, P::Wireguard}));

        VpnLinks wgOnly;
        wgOnly.wgConfig = kWg;
        rig.selector.order.reset(); // the real selector
        QCOMPARE(runTask(rig.chain->buildSmartFallbackOrder(P::Auto, wgOnly)), Order{P::Wireguard});
    }

    void selectorFailureFallsBackToTheStaticOrder() {
        Rig rig;
        rig.selector.fail = true;
        DebugLog::instance().clear();
        // All five protocols have links, so the whole static order for WireGuard is expected. The
        // selector's exception ends inside the chain and does not reach the caller.
        QCOMPARE(runTask(rig.chain->buildSmartFallbackOrder(P::Wireguard, fullLinks())),
                 (Order{P::Wireguard, P::VlessReality, P::Hysteria2, P::Cdn, P::AmneziaWg}));
        QCOMPARE(DebugLog::instance().entries().first().message,
                 QStringLiteral("Smart selection fallo, usando cadena por defecto"));
    }

    void cancelledChainStopsBeforeItsNextEngineCall_data() {
        QTest::addColumn<int>("cancelAfterConnects");
        QTest::addColumn<bool>("withPorts");
        QTest::newRow("before the first protocol") << 0 << false;
        QTest::newRow("before the next protocol") << 1 << false;
        QTest::newRow("before an alternative port") << 1 << true;
    }
    void cancelledChainStopsBeforeItsNextEngineCall() {
        QFETCH(int, cancelAfterConnects);
        QFETCH(bool, withPorts);
        Rig rig;
        // An error at the first poll ends the attempt quickly and brings the chain to the point
        // where it would start the next try.
        rig.vpn.statusScript = [](const Args &, int) { return state("error"); };
        VpnLinks links = fullLinks();
        if (withPorts)
            links.alternativePorts = {8443};
        // The notifier's test: its attempt generation moved on once this many connects were made.
        auto cancelled = [&rig, cancelAfterConnects] {
            // With 0 this is true from the start, so no connect may happen. With 1 it turns true
            // as soon as the first connect is recorded, while that attempt is still being polled.
            return rig.vpn.callsOf(QStringLiteral("connect")).size() >= cancelAfterConnects;
        };
        const auto result =
            driveOnClock(rig.clock, rig.chain->connectWithFallback(links, {}, {P::VlessReality, P::Hysteria2},
                                                                   server(), cancelled));
        // A cancelled chain returns an empty result; it does not throw, which sets it apart from a
        // chain that failed.
        QVERIFY(!result);
        QCOMPARE(rig.vpn.callsOf(QStringLiteral("connect")).size(), cancelAfterConnects);
    }

    void chainDestroyedMidAttemptEndsQuietly() {
        Rig rig;
        rig.vpn.statusScript = [](const Args &, int) { return state("connecting"); };
        auto task = rig.chain->connectWithFallback(fullLinks(), {}, {P::VlessReality, P::Hysteria2}, server(),
                                                   [] { return false; });
        // Three polls have answered "connecting" by now, so the attempt is suspended waiting for
        // the clock when the chain is destroyed.
        rig.clock.advance(3s);
        rig.chain.reset();
        // Fires the waits still pending one after another until none is left, which gives the
        // orphaned attempt its chance to go on.
        while (rig.clock.advanceToNext()) {
        }
        // The task must have ended by itself; one that stayed suspended would leave its awaiting
        // caller hanging.
        QVERIFY(task.isReady());
        bool failed = false;
        try {
            // The task ended with an exception, which is raised again here. Its type is left open;
            // what matters is that no result is reported.
            runTask(std::move(task));
        } catch (...) {
            failed = true;
        }
        QVERIFY(failed);
        // Hysteria2 was next in the order, so a second connect would mean that the attempt went on
        // after its chain was gone.
        QCOMPARE(rig.vpn.callsOf(QStringLiteral("connect")).size(), 1);
    }
};

// The test class is declared in this .cpp, so the .moc include has to follow it here.
QTEST_GUILESS_MAIN(TestFallbackChain)
#include "tst_fallback_chain.moc"
