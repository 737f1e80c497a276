// The DNS and IPv6 leak screens' runs: their verdict tables, the steps and pauses on the manual
// clock, the IPv6 echoes on [::1], and a screen that goes away mid-run.

#include "core/async/manual_clock.h"
#include "features/diagnostics/providers/leak_screen_controllers.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

// QTest stores table cells as QVariant, so an optional string needs a metatype before it can be a
// column.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Returns the current value on each call, so a test can change the connection between building a
// controller and starting it.
class FixedConnection : public ConnectionReader {
public:
    ConnectionSnapshot value;
    ConnectionSnapshot snapshot() const override { return value; }
};

// Runs until done, letting loopback replies in between small steps of the clock.
void finish(ManualClock &clock, LeakScreenController &c) {
    // Call this after start(): a status of "done" left by an earlier run would end the loop at
    // once. The limit is 4000 passes of 10 ms, or 40 s of manual time.
    for (int i = 0; i < 4000 && c.status() != QLatin1String("done"); ++i) {
        QTest::qWait(1);
        clock.advance(10ms);
    }
    QCOMPARE(c.status(), QStringLiteral("done"));
}

} // namespace

// The backend, clock and connection are shared by the tests, while each test builds its own
// controller. Being members, they outlive the controllers that are handed them.
class TestLeakScreens : public QObject {
    Q_OBJECT
    BackendSim m_sim;
    // Not reset between tests, so its time keeps growing. Durations have to be measured from a
    // start taken inside the test.
    ManualClock m_clock;
    FixedConnection m_connection;

    // Goes through the IPv6 loopback address, so the request really uses IPv6. The port is known
    // only once the backend has been started.
    QUrl v6(const QString &path) const {
        return QUrl(QStringLiteral("http://[::1]:%1%2").arg(m_sim.port()).arg(path));
    }
    // An empty argument selects the simulated service. A test passes its own addresses only when
    // it needs a target that behaves differently.
    std::unique_ptr<Ipv6LeakTestController> ipv6(QUrl first = {}, QUrl second = {}) {
        return std::make_unique<Ipv6LeakTestController>(
            m_clock, m_connection,
            Ipv6LeakTestController::Services{first.isEmpty() ? v6("/public/ipv6") : first,
                                             second.isEmpty() ? v6("/public/ipv6b") : second});
    }
    std::unique_ptr<DnsLeakTestController> dns() {
        return std::make_unique<DnsLeakTestController>(
            m_clock, m_connection,
            DnsLeakTestController::Services{m_sim.url("/cdn-cgi/trace"), m_sim.url("/public/ipinfo")});
    }

private slots:
    void initTestCase() { QVERIFY(m_sim.start()); }
    // Each test starts connected, with no known addresses. Tests of the disconnected case override
    // this before they start a run.
    void init() {
        m_sim.reset();
        m_connection.value = {true, {}, {}, QStringLiteral("VLESS")};
    }

    // The verdict rests on the connection and the operator; the addresses only add lines to the
    // text. A line appears only when its value is present.
    void theDnsVerdict_data() {
        QTest::addColumn<bool>("isConnected");
        QTest::addColumn<std::optional<QString>>("trace");
        QTest::addColumn<std::optional<QString>>("ip");
        QTest::addColumn<std::optional<QString>>("org");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("text");
        const std::optional<QString> none, t("203.0.113.7"), ip("203.0.113.7");
        QTest::newRow("not connected")
            << false << t << ip << std::optional<QString>("AS1 ISP") << "neutral"
            << "Conectate a la VPN para verificar fugas DNS.\n\nIP Cloudflare: 203.0.113.7\n"
               "IP detectada: 203.0.113.7\nProveedor: AS1 ISP";
        // The operator is compared without regard to case, so "CloudFlare" counts. The missing
        // trace drops its line and does not weaken the verdict.
        QTest::newRow("a resolver operator, any case")
            << true << none << ip << std::optional<QString>("AS13335 CloudFlare") << "clean"
            << "Sin fugas DNS detectadas.\nLas consultas DNS pasan por el tunel VPN.\n\nIP detectada: "
               "203.0.113.7\nProveedor: AS13335 CloudFlare";
        QTest::newRow("an ordinary operator")
            << true << t << ip << std::optional<QString>("AS64500 Demo Telecom") << "leak"
            << "Fuga DNS detectada.\nEl DNS podria estar filtrando por tu ISP.\n\n"
               "IP Cloudflare: 203.0.113.7\nIP detectada: 203.0.113.7\nProveedor: "
               "AS64500 Demo Telecom";
        // Being connected is not enough for a clean verdict: with no operator there is nothing to
        // judge by, so the result is neutral even though the trace answered.
        QTest::newRow("the operator did not answer")
            << true << t << none << none << "neutral"
            << "No se pudo determinar el proveedor de la red.\n\nIP Cloudflare: 203.0.113.7";
        // The operator alone decides on a leak, but its line is printed only together with the
        // detected address.
        QTest::newRow("an operator without its address is no line")
            << true << none << none << std::optional<QString>("AS64500 Demo Telecom") << "leak"
            << "Fuga DNS detectada.\nEl DNS podria estar filtrando por tu ISP.";
        QTest::newRow("nothing found, not connected") << false << none << none << none << "neutral"
                                                      << "Conectate a la VPN para verificar fugas DNS.";
    }
    void theDnsVerdict() {
        QFETCH(bool, isConnected);
        QFETCH(std::optional<QString>, trace);
        QFETCH(std::optional<QString>, ip);
        QFETCH(std::optional<QString>, org);
        QFETCH(QString, verdict);
        QFETCH(QString, text);
        const auto outcome = DnsLeakTestController::judge(isConnected, trace, ip, org);
        // Indexed by the enum's numeric value, so this order has to follow the verdict enum: clean
        // 0, leak 1, neutral 2. A reordered enum would give wrong names here.
        const QStringList names{"clean", "leak", "neutral"};
        QCOMPARE(names[int(outcome.verdict)], verdict);
        QCOMPARE(outcome.text, text);
    }

    // Against the stand-in: steps 1 to 3, at least 2.1 s of pauses, the demo operator is a leak.
    void aDnsRunStepsAndJudges() {
        auto c = dns();
        QList<int> steps;
        // The signal may come several times within one step, so a step is stored only when it
        // differs from the last one. The expected list begins with 0 because the start of the run
        // is announced before step 1.
        connect(c.get(), &LeakScreenController::changed, this, [&] {
            if (steps.isEmpty() || steps.last() != c->step())
                steps << c->step();
        });
        const auto started = m_clock.now();
        c->start();
        QCOMPARE(c->status(), QStringLiteral("running"));
        finish(m_clock, *c);
        // A lower bound and not an exact time, since the clock also moves on while the run waits
        // for loopback replies.
        QVERIFY(m_clock.now() - started >= 2100ms);
        QCOMPARE(steps, (QList<int>{0, 1, 2, 3}));
        QCOMPARE(c->verdict(), QStringLiteral("leak"));
        QCOMPARE(m_sim.requests(QStringLiteral("/public/ipinfo")).size(), 1);

        // The second run uses the same controller, so the neutral verdict also shows that the leak
        // found before was cleared.
        m_sim.script(QStringLiteral("/public/ipinfo"), BackendSim::Failure::withStatus(500));
        c->start();
        finish(m_clock, *c);
        QCOMPARE(c->verdict(), QStringLiteral("neutral"));
    }

    // A null body leaves the simulated service's own answer in place, while QByteArray("") is an
    // empty body that was really sent. The rows depend on this difference.
    void theIpv6Verdict_data() {
        QTest::addColumn<bool>("isConnected");
        QTest::addColumn<QByteArray>("first"); // body, or "!500" for a refused status
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("secondAsked");
        QTest::newRow("connected, the first answers an address")
            << true << QByteArray("2001:db8::7\n") << QByteArray() << "leak"
            << "Fuga IPv6 detectada.\nDireccion IPv6 expuesta: 2001:db8::7\n\nTu trafico IPv6 no esta siendo "
               "tunelizado."
            << 0;
        // The second body is null, so the backend's own reply is used; the expected text holds its
        // address without surrounding space.
        QTest::newRow("an IPv4 text is no address; the second is asked and trimmed")
            << true << QByteArray("192.0.2.1") << QByteArray() << "leak"
            << "Fuga IPv6 detectada.\nDireccion IPv6 expuesta: 2001:db8::8\n\nTu trafico IPv6 no esta siendo "
               "tunelizado."
            << 1;
        // Both services answered and neither named an address, which is evidence of protection. In
        // the next row neither answered properly, which proves nothing and stays neutral.
        QTest::newRow("connected, both answer without an address")
            << true << QByteArray("") << QByteArray("   \n") << "clean"
            << "IPv6 protegido.\nNo se detecta trafico IPv6 fuera del tunel.\n\nTu conexion VPN esta "
               "protegiendo "
               "el trafico IPv6."
            << 1;
        QTest::newRow("connected, neither service answered")
            << true << QByteArray("!500") << QByteArray("!503") << "neutral"
            << "No se pudo comprobar IPv6.\nLos servicios de prueba no respondieron." << 1;
        QTest::newRow("not connected, with an address")
            << false << QByteArray(" 2001:db8::7 ") << QByteArray() << "neutral"
            << "Tu IPv6 es: 2001:db8::7\nConectate a la VPN para verificar proteccion." << 0;
        QTest::newRow("not connected, without")
            << false << QByteArray("!500") << QByteArray("") << "neutral"
            << "IPv6 no disponible en tu red.\nConectate a la VPN para una "
               "prueba completa."
            << 1;
    }
    void theIpv6Verdict() {
        QFETCH(bool, isConnected);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QString, verdict);
        QFETCH(QString, text);
        QFETCH(int, secondAsked);
        m_connection.value.connected = isConnected;
        auto script = [this](const QString &path, const QByteArray &body) {
            // isNull() and not isEmpty(): an empty body is a case to be scripted, and only a null
            // one means leave the service alone.
            if (body.isNull())
                return;
            // "!500" becomes status 500 with an empty body; other text is sent as it stands with
            // status 200.
            auto f = BackendSim::Failure::withStatus(body.startsWith('!') ? body.mid(1).toInt() : 200, -1);
            f.body = body.startsWith('!') ? QByteArray() : body;
            m_sim.script(path, f);
        };
        script(QStringLiteral("/public/ipv6"), first);
        script(QStringLiteral("/public/ipv6b"), second);
        auto c = ipv6();
        const auto started = m_clock.now();
        c->start();
        finish(m_clock, *c);
        // The pauses hold even when the first service answers at once, so the run never finishes
        // in less than 1.6 s of manual time.
        QVERIFY(m_clock.now() - started >= 1600ms);
        QCOMPARE(c->verdict(), verdict);
        QCOMPARE(c->resultText(), text);
        QCOMPARE(m_sim.requests(QStringLiteral("/public/ipv6b")).size(), secondAsked);
    }

    // A refused connection over IPv6 is an answer: nothing reaches that service beside the tunnel.
    void aRefusedIpv6ConnectionCountsAsNoAddress() {
        // Listening briefly reserves a free port on [::1]. The port has to be read before close(),
        // because serverPort() returns 0 on a server that is not listening.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHostIPv6));
        const QUrl dead(QStringLiteral("http://[::1]:%1/").arg(closed.serverPort()));
        closed.close();
        auto c = ipv6(dead, dead);
        c->start();
        finish(m_clock, *c);
        // Unlike an error status from both services, which gives a neutral verdict, a refused
        // connection lets the run end as clean.
        QCOMPARE(c->verdict(), QStringLiteral("clean"));
    }

    // Gone during the second pause: the run ends there, without the operator request.
    void leavingMidRunEndsTheRun() {
        auto c = dns();
        c->start();
        // Gets the run past its first pause. The clock then stands still while the wait below lets
        // the trace request arrive in real time.
        m_clock.advance(900ms);
        QTRY_COMPARE(m_sim.requests(QStringLiteral("/cdn-cgi/trace")).size(), 1);
        c.reset();
        // 50 passes of 100 ms are 5 s of manual time, well past the 2.1 s of pauses in a full run.
        // A run that survived its controller would have sent the operator request by then.
        for (int i = 0; i < 50; ++i) {
            QTest::qWait(1);
            m_clock.advance(100ms);
        }
        QCOMPARE(m_sim.requests(QStringLiteral("/public/ipinfo")).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLeakScreens)
#include "tst_leak_screens.moc"
