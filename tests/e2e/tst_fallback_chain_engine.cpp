// The fallback chain against the stand-in engine process over the real local-socket channel:
// VLESS+Reality fails on its main port and comes up on an alternative port.
#include "core/async/clock.h"
#include "core/channel/local_socket_messenger.h"
#include "core/channel/vpn_service.h"
#include "data/services/preference_store.h"
#include "features/connection/connect_timeout.h"
#include "features/connection/fallback_chain.h"
#include "features/connection/network_analyzer.h"
#include "features/connection/protocol_memory.h"
#include "features/connection/smart_protocol_selector.h"
#include "support/fake_connectivity.h"
#include "support/fake_network_probes.h"
#include "support/test_support.h"

#include <QCborArray>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace std::chrono_literals;
using Order = QList<VpnProtocol>;
Q_DECLARE_METATYPE(Order)

namespace {

// The text before the @ is what the log check in the first test searches for, and port 443 is the
// one the script makes fail. Changing either here means changing the check or the script too.
const QString kVless = QStringLiteral("vless://5f0c@127.0.0.1:443?security=reality&sni=a.example#es");
// The scripted hysteria2 tunnel has no port and reports connected on its first poll. If the chain
// moved to it too early it would win at once, and the protocol check would show that.
const QString kHy2 = QStringLiteral("hysteria2://pw@127.0.0.1:8443/?sni=a.example");

// Asks the engine for its own record of received calls, over the same channel the chain used. Just
// the result is handed back, so a reply without an array turns into an empty list in the callers
// and fails their comparisons.
QCoro::Task<QCborValue> engineCalls(ChannelMessenger &messenger) {
    const ChannelReply reply = co_await messenger.invoke(QStringLiteral("__calls"), QCborValue(nullptr));
    co_return reply.result;
}

} // namespace

// Both tests share one engine process, started once. They depend on their order: the first needs
// the script loaded at start-up, and the second replaces it while the engine is running.
class TestFallbackChainEngine : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after the folder, so it is destroyed first and the engine is gone before its
    // socket's folder is removed.
    QProcess m_engine;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // VLESS on its main port (443) reports an error; on 8443 it comes up after two polls.
        const QByteArray script = R"({"tunnels": [
            {"protocol": "vlessReality", "port": 443, "polls": ["connecting", "error"]},
            {"protocol": "vlessReality", "port": 8443, "polls": ["connecting", "connected"]},
            {"protocol": "hysteria2", "polls": ["connected"]}
        ], "stats": {"intervalMs": 0}})";
        QFile file(m_dir.filePath(QStringLiteral("script.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        m_engine.setProgram(QStringLiteral(QORVANE_ENGINE_SIM));
        m_engine.setArguments({QStringLiteral("--socket"), m_dir.filePath(QStringLiteral("engine.sock")),
                               QStringLiteral("--script"), file.fileName()});
        // Errors go straight to the test's own output, while standard output stays readable for
        // the start-up check below.
        m_engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_engine.start();
        QVERIFY(m_engine.waitForStarted(5000));
        QByteArray said;
        // Each read drains the pipe, so the pieces are added up in case the word arrives split
        // over two reads. The second condition ends the wait early when the process dies, rather
        // than using up the 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT((said += m_engine.readAllStandardOutput()).contains("listening") ||
                                     m_engine.state() != QProcess::Running,
                                 10000);
        // The wait also ends on an early exit, so this tells the two outcomes apart and prints
        // what the engine said.
        QVERIFY2(m_engine.state() == QProcess::Running, said.constData());
    }

    void cleanupTestCase() {
        m_engine.kill();
        m_engine.waitForFinished(5000);
    }

    void vlessFailsOnItsMainPortAndConnectsOnAnAlternativePort() {
        LocalSocketMessenger messenger(m_dir.filePath(QStringLiteral("engine.sock")));
        VpnService vpn(messenger);
        SystemClock clock;
        QTemporaryDir prefsDir;
        auto prefs = PreferenceStore::load(prefsDir.filePath(QStringLiteral("prefs.json")));
        FakeConnectivity connectivity;
        FakeNetworkProbes probes;
        NetworkAnalyzer analyzer(connectivity, probes, clock);
        ProtocolMemory memory(*prefs, clock);
        SmartProtocolSelector selector(analyzer, memory);
        // The real algorithm with short pauses, so the test takes well under a second of waiting.
        FallbackChain::Timings timings;
        // Two polls at 50 ms take about 100 ms, far below the 2000 ms limits, so the main port is
        // given up because of its reported error and not because of a time-out.
        timings.pollInterval = 50ms;
        timings.alternativePortPause = 50ms;
        timings.protocolPause = 50ms;
        timings.protocolTimeout = 2000ms;
        timings.alternativePortTimeout = 2000ms;
        FallbackChain chain(vpn, selector, clock, timings);

        VpnLinks links;
        links.vlessLink = kVless;
        links.hysteria2Link = kHy2;
        // 8443 comes first and is the one scripted to connect. Reaching 2096 or 2087 would add
        // further connect calls to the sequence checked below.
        links.alternativePorts = {8443, 2096, 2087};
        ServerModel server;
        server.id = QStringLiteral("srv-e2e");

        // The preference file is in a fresh folder, so the selector has no remembered protocol to
        // put first.
        const Order order = runTask(chain.buildSmartFallbackOrder(VpnProtocol::Auto, links));
        QCOMPARE(order, (Order{VpnProtocol::VlessReality, VpnProtocol::Hysteria2}));
        QList<FallbackProgress> reports;
        const auto info = runTask(chain.connectWithFallback(
            links, [&](const FallbackProgress &p) { reports << p; }, order, server, [] { return false; }));
        QVERIFY(info);
        QVERIFY(info->vpnIp && !info->vpnIp->isEmpty());
        QCOMPARE(info->protocol, QStringLiteral("vlessReality"));
        QCOMPARE(reports.size(), 2);
        // The last report still lists VlessReality alone, even though the second connect is the
        // one that succeeded: changing port does not move the chain on to Hysteria2.
        QCOMPARE(reports.last(), (FallbackProgress{{VpnProtocol::VlessReality}, 0, std::nullopt}));

        // The engine saw: main port, its status, a teardown, then the alternative port.
        const QCborArray calls = runTask(engineCalls(messenger)).toArray();
        QStringList methods;
        for (const QCborValue &c : calls)
            methods << c.toMap().value(QStringLiteral("method")).toString();
        // The number of status polls depends on timing, so they are dropped. What remains is the
        // fixed sequence, with the teardown of port 443 required before the connect to 8443.
        methods.removeAll(QStringLiteral("getStatus"));
        QCOMPARE(methods, (QStringList{"connect", "disconnect", "connect"}));
        const QByteArray log = QJsonDocument(calls.toJsonArray()).toJson();
        QVERIFY2(!log.contains("5f0c@"), "the engine's log must not hold the link");
    }

    // An engine that stays up but never answers "connect": the chain ends with its total time-out
    // within the budget (plus one teardown), instead of waiting for ever.
    void engineThatNeverAnswersConnectEndsTheChainWithinTheBudget() {
        LocalSocketMessenger messenger(m_dir.filePath(QStringLiteral("engine.sock")));
        VpnService vpn(messenger);
        // The entry names no protocol or port, so it holds for both links below and neither
        // connect gets an answer.
        const QByteArray silent =
            R"({"tunnels": [{"connect": {"never": true}}], "stats": {"intervalMs": 0}})";
        const ChannelReply scripted = runTask(messenger.invoke(
            QStringLiteral("__script"), QCborValue::fromJsonValue(QJsonDocument::fromJson(silent).object())));
        // Without this check a rejected script would leave the earlier tunnels in force, and the
        // chain could connect.
        QCOMPARE(scripted.result, QCborValue(true));
        QCborMap clear;
        clear.insert(QStringLiteral("clear"), true);
        // Empties the call record. The first test left two connects in it, which would make the
        // count at the end four instead of two.
        runTask(messenger.invoke(QStringLiteral("__calls"), clear));
        SystemClock clock;
        QTemporaryDir prefsDir;
        auto prefs = PreferenceStore::load(prefsDir.filePath(QStringLiteral("prefs.json")));
        FakeConnectivity connectivity;
        FakeNetworkProbes probes;
        NetworkAnalyzer analyzer(connectivity, probes, clock);
        ProtocolMemory memory(*prefs, clock);
        SmartProtocolSelector selector(analyzer, memory);
        FallbackChain::Timings timings;
        timings.pollInterval = 50ms;
        timings.protocolPause = 50ms;
        // The first attempt may take 800 ms and the pause 50 ms, which leaves at most 150 ms of
        // the 1000 ms budget. The second attempt is therefore cut off by the budget and not by its
        // own 800 ms limit.
        timings.protocolTimeout = 800ms;
        timings.totalBudget = 1000ms;
        timings.engineDisconnectLimit = 300ms;
        FallbackChain chain(vpn, selector, clock, timings);
        VpnLinks links;
        links.vlessLink = kVless;
        links.hysteria2Link = kHy2;
        ServerModel server;
        server.id = QStringLiteral("srv-e2e");

        QElapsedTimer elapsed;
        elapsed.start();
        // Stays empty if the chain returns normally, so the message comparison fails in that case
        // too.
        QString failure;
        try {
            // The order is given directly, without the selector, and no progress callback is
            // passed.
            runTask(chain.connectWithFallback(links, {}, {VpnProtocol::VlessReality, VpnProtocol::Hysteria2},
                                              server, [] { return false; }));
        } catch (const ConnectTimeout &e) {
            failure = e.message();
        }
        QCOMPARE(failure, QStringLiteral("Total connection timeout exceeded after 2 attempt(s)"));
        // 1000 ms of budget plus 300 ms for one teardown gives 1300 ms. The check accepts from 950
        // ms up to just under 1800 ms, which leaves room for timer precision and a slow machine.
        const qint64 limit = (timings.totalBudget + timings.engineDisconnectLimit).count();
        QVERIFY2(elapsed.elapsed() >= timings.totalBudget.count() - 50 && elapsed.elapsed() < limit + 500,
                 QByteArray::number(elapsed.elapsed()));
        const QCborArray calls = runTask(engineCalls(messenger)).toArray();
        QStringList methods;
        for (const QCborValue &c : calls)
            methods << c.toMap().value(QStringLiteral("method")).toString();
        // No alternative ports were set, so two connects mean one for each protocol.
        QCOMPARE(methods.count(QStringLiteral("connect")), 2);
    }
};

QTEST_GUILESS_MAIN(TestFallbackChainEngine)
#include "tst_fallback_chain_engine.moc"
