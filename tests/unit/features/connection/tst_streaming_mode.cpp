// Streaming mode over the real connection notifier on a manual clock: which server it moves to,
// what it puts back, the kill switch that is never stored, and toggles that overlap.

#include "data/services/prefs.h"
#include "features/connection/streaming_mode_notifier.h"
#include "support/connection_test_fixture.h"

#include <QJsonArray>
#include <QTest>

using namespace std::chrono_literals;
using State = VpnConnectionState;

namespace {
QJsonObject server(const QString &id, QStringList protocols, double cpu, double ram) {
    QJsonObject o = ConnectionFixture::serverJson(id);
    o[QStringLiteral("protocols")] = QJsonArray::fromStringList(protocols);
    o[QStringLiteral("cpuLoad")] = cpu;
    o[QStringLiteral("ramLoad")] = ram;
    return o;
}

struct Streaming {
    ConnectionFixture f;
    std::unique_ptr<StreamingModeNotifier> mode;
    ConnectionNotifier *n = nullptr;

    explicit Streaming(QJsonArray servers, bool killSwitch = false) {
        f.backend.servers = std::move(servers);
        runTask(f.prefs->set(Prefs::killSwitch, killSwitch));
        n = &f.start();
        f.drive(f.servers->refreshServers());
        mode = std::make_unique<StreamingModeNotifier>(*n, *f.servers, *f.prefs);
    }
    std::optional<ServerModel> find(const QString &id) const {
        for (const ServerModel &s : f.servers->currentList().value_or(QList<ServerModel>{})) {
            if (s.id == id)
                return s;
        }
        return std::nullopt;
    }
    QString selected() const {
        return n->status().selectedServer ? n->status().selectedServer->id : QString();
    }
    bool storedKillSwitch() const { return f.prefs->get(Prefs::killSwitch); }
};

const QStringList kBoth{"vless", "hysteria2"};
const QStringList kVless{"vless"};
} // namespace

class TestStreamingMode : public QObject {
    Q_OBJECT
private slots:
    void enableMovesToTheLeastLoadedHealthyHysteriaServerAndDisablePutsItBack() {
        Streaming s(QJsonArray{server("a", kVless, 10, 10), server("busy", kBoth, 90, 90),
                               server("mid", kBoth, 40, 40), server("calm", kBoth, 20, 30)},
                    true);
        s.f.drive(s.n->connect(*s.find("a"), VpnProtocol::VlessReality));
        QCOMPARE(s.n->status().state, State::Connected);
        QVERIFY(s.n->status().killSwitchEnabled);

        s.f.drive(s.mode->toggle());
        QVERIFY(s.mode->isEnabled());
        QCOMPARE(s.mode->state().previousServerId, std::optional<QString>("a"));
        QCOMPARE(s.mode->state().previousProtocol, std::optional<VpnProtocol>(VpnProtocol::VlessReality));
        QVERIFY(s.mode->state().previousKillSwitch);
        QCOMPARE(s.n->status().state, State::Connected);
        QCOMPARE(s.selected(), QStringLiteral("calm"));
        QCOMPARE(s.n->status().selectedProtocol, VpnProtocol::Hysteria2);
        QVERIFY(!s.n->status().killSwitchEnabled);
        QVERIFY(s.storedKillSwitch()); // the person's setting is untouched

        s.f.drive(s.mode->toggle());
        QVERIFY(!s.mode->isEnabled());
        QCOMPARE(s.mode->state(), StreamingModeState{});
        QCOMPARE(s.n->status().state, State::Connected);
        QCOMPARE(s.selected(), QStringLiteral("a"));
        QCOMPARE(s.n->status().selectedProtocol, VpnProtocol::VlessReality);
        QVERIFY(s.n->status().killSwitchEnabled);
        QVERIFY(s.storedKillSwitch());
    }

    void enableWhileDisconnectedDoesNotDisconnectFirst() {
        Streaming s(QJsonArray{server("a", kVless, 10, 10), server("hy", kBoth, 20, 20)}, true);
        const int disconnectsBefore = s.f.engine.disconnectCalls;
        s.f.drive(s.mode->enable());
        QCOMPARE(s.f.engine.disconnectCalls, disconnectsBefore);
        QCOMPARE(s.selected(), QStringLiteral("hy"));
        QCOMPARE(s.n->status().state, State::Connected);
        QVERIFY(!s.n->status().killSwitchEnabled);
    }

    // What disable does when enable found nothing, the old server is gone, or none was chosen.
    void disableAfterEnable_data() {
        QTest::addColumn<QJsonArray>("servers");
        QTest::addColumn<QString>("before");          // connected there first; "" for nothing selected
        QTest::addColumn<QJsonArray>("serversAfter"); // the list when disabling; empty: unchanged
        QTest::addColumn<QString>("movedTo");         // selected while on
        QTest::addColumn<QString>("after");           // selected after disable
        QTest::newRow("no hysteria2 server: only marks on, then back")
            << QJsonArray{server("a", kVless, 10, 10)} << "a" << QJsonArray{} << "a"
            << "a";
        QTest::newRow("every hysteria2 server at mean load 85: nothing to move to")
            << QJsonArray{server("a", kVless, 10, 10), server("hot", kBoth, 80, 90)} << "a" << QJsonArray{}
            << "a"
            << "a";
        QTest::newRow("previous server gone: disable only clears")
            << QJsonArray{server("a", kVless, 10, 10), server("hy", kBoth, 20, 20)} << "a"
            << QJsonArray{server("hy", kBoth, 20, 20)} << "hy"
            << "hy";
        QTest::newRow("nothing selected: disable reconnects nothing")
            << QJsonArray{server("hy", kBoth, 20, 20)} << "" << QJsonArray{} << "hy"
            << "hy";
    }
    void disableAfterEnable() {
        QFETCH(QJsonArray, servers);
        QFETCH(QString, before);
        QFETCH(QJsonArray, serversAfter);
        QFETCH(QString, movedTo);
        QFETCH(QString, after);
        Streaming s(servers, true);
        if (!before.isEmpty())
            s.f.drive(s.n->connect(*s.find(before), VpnProtocol::VlessReality));
        s.f.drive(s.mode->enable());
        QVERIFY(s.mode->isEnabled());
        QCOMPARE(s.selected(), movedTo);
        if (!serversAfter.isEmpty()) {
            s.f.backend.servers = serversAfter;
            s.f.drive(s.f.servers->refreshServers());
        }
        s.f.drive(s.mode->disable());
        QVERIFY(!s.mode->isEnabled());
        QCOMPARE(s.selected(), after);
        QVERIFY(s.n->status().killSwitchEnabled); // put back from the stored setting
    }

    // The setting changed while the mode was on: disable restores the setting, not the old position.
    void disableRestoresWhatTheSettingSaysNow() {
        Streaming s(QJsonArray{server("a", kVless, 10, 10), server("hy", kBoth, 20, 20)}, true);
        s.f.drive(s.mode->enable());
        QVERIFY(!s.n->status().killSwitchEnabled);
        s.f.drive(s.n->setKillSwitch(false)); // the person turns it off in the settings
        s.f.drive(s.mode->disable());
        QVERIFY(!s.n->status().killSwitchEnabled);
        QVERIFY(!s.storedKillSwitch());
    }

    void aSecondToggleWaitsForTheFirst() {
        Streaming s(QJsonArray{server("a", kVless, 10, 10), server("hy", kBoth, 20, 20)}, false);
        s.f.drive(s.n->connect(*s.find("a"), VpnProtocol::VlessReality));
        s.f.engine.defaultOutcome.after = 3s;
        auto first = s.mode->toggle();
        s.f.advance(500ms); // the first is still connecting to "hy"
        QVERIFY(s.mode->isEnabled());
        auto second = s.mode->toggle();

        // Unordered, the second would ask to connect to "a" while "hy" is still connecting, which
        // the notifier ignores: the mode would read off on the streaming server.
        s.f.drive(std::move(first));
        s.f.drive(std::move(second));
        QVERIFY(!s.mode->isEnabled());
        QCOMPARE(s.n->status().state, State::Connected);
        QCOMPARE(s.selected(), QStringLiteral("a"));
        QCOMPARE(s.n->status().selectedProtocol, VpnProtocol::VlessReality);
    }
};

QTEST_GUILESS_MAIN(TestStreamingMode)
#include "tst_streaming_mode.moc"
