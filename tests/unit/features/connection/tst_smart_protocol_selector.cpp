/*
 * Checks the order in which protocols are tried, with a real analyzer, protocol memory and
 * selector running over fake connectivity and fake probes. Each test builds its own Rig, sets what
 * the probes report, may store a protocol that worked before, and compares the whole list from
 * selectProtocols. The analysis gives a base order, and a remembered or requested protocol is then
 * moved within it. Nothing here advances the manual clock, so cached analyses do not age during a
 * test.
 */
#include "core/async/manual_clock.h"
#include "core/log/debug_log.h"
#include "data/services/preference_store.h"
#include "features/connection/network_analyzer.h"
#include "features/connection/protocol_memory.h"
#include "features/connection/smart_protocol_selector.h"
#include "support/fake_connectivity.h"
#include "support/fake_network_probes.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>

using P = VpnProtocol;
using Order = QList<VpnProtocol>;
// Data columns carry their values through Qt's meta-type system, which has to know Order for
// addColumn and QFETCH.
Q_DECLARE_METATYPE(Order)

namespace {

// Members are built in declaration order and the later ones hold on to the earlier: the store
// needs the directory, the analyzer needs connectivity, probes and clock, and the selector needs
// analyzer and memory. Keep that order when adding members.
struct Rig {
    explicit Rig(ConnectionKind kind = ConnectionKind::wifi) : connectivity(Connectivity::Kinds{kind}) {}
    ManualClock clock;
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    FakeConnectivity connectivity;
    FakeNetworkProbes probes;
    NetworkAnalyzer analyzer{connectivity, probes, clock};
    ProtocolMemory memory{*prefs, clock};
    SmartProtocolSelector selector{analyzer, memory};

    // Writes straight to the memory without running an analysis, so networkId must equal the id
    // the analyzer derives for the Rig's connection kind, or the selector will not find the entry.
    void remember(const QString &networkId, const QString &name) {
        runTask(memory.saveSuccessfulProtocol(networkId, name));
    }
};

} // namespace

class TestSmartProtocolSelector : public QObject {
    Q_OBJECT
private slots:
    // The first six rows fix the base orders; the later ones show what memory and request do to
    // them. A promoted protocol moves to the front and the rest keep their relative order.
    void orderFollowsNetworkMemoryAndRequest_data() {
        QTest::addColumn<bool>("udp");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("captive");
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<QString>("remembered"); // stored name, empty for none
        QTest::addColumn<int>("requested");
        QTest::addColumn<Order>("order");
        const int autoP = int(P::Auto);
        QTest::newRow("open wifi") << true << true << false << false << "" << autoP
                                   << Order{P::VlessReality, P::Hysteria2, P::Wireguard, P::Cdn};
        QTest::newRow("open mobile prefers hysteria2")
            << true << true << false << true << "" << autoP
            << Order{P::Hysteria2, P::VlessReality, P::Wireguard, P::Cdn};
        QTest::newRow("tls blocked") << true << false << false << false << "" << autoP
                                     << Order{P::Cdn, P::Hysteria2, P::Wireguard, P::VlessReality};
        QTest::newRow("udp blocked") << false << true << false << false << "" << autoP
                                     << Order{P::VlessReality, P::Cdn, P::Hysteria2, P::Wireguard};
        QTest::newRow("udp and tls blocked") << false << false << false << false << "" << autoP
                                             << Order{P::Cdn, P::VlessReality, P::Hysteria2, P::Wireguard};
        QTest::newRow("captive portal") << true << true << true << false << "" << autoP
                                        << Order{P::Cdn, P::VlessReality, P::Hysteria2, P::Wireguard};
        QTest::newRow("wifi with hysteria2 remembered")
            << true << true << false << false << "hysteria2" << autoP
            << Order{P::Hysteria2, P::VlessReality, P::Wireguard, P::Cdn};
        // Without the captive portal the remembered VlessReality would lead, as Hysteria2 does in
        // the row above. Here Cdn keeps first place.
        QTest::newRow("captive puts cdn before the remembered protocol")
            << true << true << true << false << "vlessReality" << autoP
            << Order{P::Cdn, P::VlessReality, P::Hysteria2, P::Wireguard};
        QTest::newRow("captive with cdn remembered")
            << false << false << true << false << "cdn" << autoP
            << Order{P::Cdn, P::VlessReality, P::Hysteria2, P::Wireguard};
        // The mobile base order is Hysteria2, VlessReality, Wireguard, Cdn; taking Wireguard out
        // and putting it in front gives the expected list, with no duplicate.
        QTest::newRow("mobile, request wireguard")
            << true << true << false << true << "" << int(P::Wireguard)
            << Order{P::Wireguard, P::Hysteria2, P::VlessReality, P::Cdn};
        // AmneziaWg is in none of the base orders, so requesting it makes the list five long
        // instead of rearranging four.
        QTest::newRow("request amneziawg leads an order without it")
            << true << true << false << false << "" << int(P::AmneziaWg)
            << Order{P::AmneziaWg, P::VlessReality, P::Hysteria2, P::Wireguard, P::Cdn};
        QTest::newRow("remembered amneziaWg is ignored")
            << false << false << false << false << "amneziaWg" << autoP
            << Order{P::Cdn, P::VlessReality, P::Hysteria2, P::Wireguard};
        QTest::newRow("remembered AmneziaWG is ignored")
            << true << true << false << false << "AmneziaWG" << autoP
            << Order{P::VlessReality, P::Hysteria2, P::Wireguard, P::Cdn};
        // TLS is blocked here because that base order puts VlessReality last. Seeing it first
        // proves that the stored name was matched; on open Wi-Fi it would lead anyway.
        QTest::newRow("remembered name is read without case")
            << true << false << false << false << "VLESSREALITY" << autoP
            << Order{P::VlessReality, P::Cdn, P::Hysteria2, P::Wireguard};
        QTest::newRow("remembered short vless is not a name")
            << true << false << false << false << "vless" << autoP
            << Order{P::Cdn, P::Hysteria2, P::Wireguard, P::VlessReality};
    }
    void orderFollowsNetworkMemoryAndRequest() {
        QFETCH(bool, udp);
        QFETCH(bool, tls);
        QFETCH(bool, captive);
        QFETCH(bool, mobile);
        QFETCH(QString, remembered);
        QFETCH(int, requested);
        QFETCH(Order, order);
        Rig rig(mobile ? ConnectionKind::mobile : ConnectionKind::wifi);
        rig.probes.udp = udp;
        rig.probes.tls = tls;
        rig.probes.captive = captive;
        // An empty column means that nothing is stored at all, not that an empty name is saved.
        if (!remembered.isEmpty())
            rig.remember(mobile ? QStringLiteral("mobile_data") : QStringLiteral("wifi_unknown"), remembered);
        QCOMPARE(runTask(rig.selector.selectProtocols(VpnProtocol(requested))), order);
    }

    // A failing probe must not escape selectProtocols. The fallback has Cdn before Wireguard, the
    // reverse of the open Wi-Fi order, so the two cannot be confused.
    void brokenAnalysisGivesTheFixedFour() {
        Rig rig;
        rig.probes.fail = true;
        // The log is one shared instance; clearing it keeps entries of earlier tests from being
        // taken for the message checked below.
        DebugLog::instance().clear();
        QCOMPARE(runTask(rig.selector.selectProtocols(P::Auto)),
                 (Order{P::VlessReality, P::Hysteria2, P::Cdn, P::Wireguard}));
        QCOMPARE(DebugLog::instance().entries().first().message, QStringLiteral("Error analizando red"));
    }

    void successIsRememberedUnderTheAnalysedNetwork() {
        Rig rig(ConnectionKind::ethernet);
        rig.probes.udp = false; // the order of an ethernet without UDP: vless, cdn, hysteria2, wireguard
        // No selection has run yet, so recordSuccess has to analyse the network itself to learn
        // the id it stores under.
        runTask(rig.selector.recordSuccess(P::Wireguard));
        QCOMPARE(rig.prefs->containsKey(QStringLiteral("protocol_memory_ethernet")), true);
        QCOMPARE(runTask(rig.selector.selectProtocols(P::Auto)),
                 (Order{P::Wireguard, P::VlessReality, P::Cdn, P::Hysteria2}));
        QCOMPARE(rig.probes.udpCalls, 1); // the second analysis came from the cache
    }

    // The first comparison proves that the name really was written, so the unchanged open Wi-Fi
    // order comes from the selector skipping it and not from a lost write.
    void rememberedAmneziaWgIsStoredButNeverUsed() {
        Rig rig;
        runTask(rig.selector.recordSuccess(P::AmneziaWg));
        QCOMPARE(runTask(rig.memory.getLastSuccessfulProtocol(QStringLiteral("wifi_unknown"))),
                 QStringLiteral("amneziaWg"));
        QCOMPARE(runTask(rig.selector.selectProtocols(P::Auto)),
                 (Order{P::VlessReality, P::Hysteria2, P::Wireguard, P::Cdn}));
    }

    void networkChangeDropsTheCachedAnalysis() {
        Rig rig;
        runTask(rig.selector.selectProtocols(P::Auto));
        runTask(rig.selector.selectProtocols(P::Auto));
        QCOMPARE(rig.probes.udpCalls, 1);
        // The clock stands still, so only this call can account for the second UDP probe.
        rig.selector.onNetworkChanged();
        runTask(rig.selector.selectProtocols(P::Auto));
        QCOMPARE(rig.probes.udpCalls, 2);
    }
};

QTEST_GUILESS_MAIN(TestSmartProtocolSelector)
#include "tst_smart_protocol_selector.moc"
