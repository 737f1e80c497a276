// The IP, DNS and WebRTC leak checks: the verdict tables, the address chain and the resolver
// entries against the stand-in, and the run of all three.

#include "core/async/manual_clock.h"
#include "features/diagnostics/providers/leak_test_notifier.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

// Optional strings and statuses are used as table columns, which QTest keeps in QVariants and
// therefore need registered metatypes.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(LeakTestStatus)

namespace {

// The tests change value directly; the notifier asks for a snapshot and sees whatever was set
// last.
class FixedConnection : public ConnectionReader {
public:
    ConnectionSnapshot value;
    ConnectionSnapshot snapshot() const override { return value; }
};

// Runs a task that waits both for loopback replies and for the manual clock.
template <typename T> void finish(ManualClock &clock, QCoro::Task<T> &task) {
    // Allows 2000 passes of 20 ms, or 40 s of manual time. The 2 ms of real waiting in each pass
    // lets socket replies come in before the clock moves.
    for (int i = 0; i < 2000 && !task.isReady(); ++i) {
        QTest::qWait(2);
        clock.advance(20ms);
    }
    QVERIFY(task.isReady());
}

} // namespace

// Tests share the backend, clock and connection but each makes its own notifier, so statuses do
// not carry over from one test to another.
class TestLeakTests : public QObject {
    Q_OBJECT
    BackendSim m_sim;
    ManualClock m_clock;
    FixedConnection m_connection;

    // Builds a notifier against the running backend. /public/ipinfo serves twice, as second link
    // of the address chain and as the operator lookup, so scripting it can affect both the IP and
    // the DNS check.
    std::unique_ptr<LeakTestNotifier> make() {
        LeakTestNotifier::Services s{{m_sim.url("/public/ipecho?format=json"), m_sim.url("/public/ipinfo"),
                                      m_sim.url("/public/v2/ip.json")},
                                     m_sim.url("/cdn-cgi/trace"),
                                     m_sim.url("/public/ipinfo"),
                                     m_sim.url("/resolve"),
                                     QStringLiteral("qorvane.test"),
                                     m_sim.url("/webrtc")};
        return std::make_unique<LeakTestNotifier>(m_clock, m_connection, s);
    }
    // Replaces what the backend sends for one path. Status and body are set separately, so a test
    // can pair a usable body with an error status or an unusable body with 200.
    void answer(const QString &path, const QByteArray &body, int status = 200) {
        auto f = BackendSim::Failure::withStatus(status, -1);
        f.body = body;
        m_sim.script(path, f);
    }
    // Omitted addresses stay empty optionals, which the verdicts read as unknown and not as an
    // address that failed to match.
    static ConnectionSnapshot connected(std::optional<QString> vpn = {}, std::optional<QString> real = {}) {
        return {true, std::move(vpn), std::move(real), QStringLiteral("VLESS")};
    }

private slots:
    void initTestCase() { QVERIFY(m_sim.start()); }
    // The tunnel address equals the one the backend reports as seen, so by default the IP check
    // passes. The real address differs from it.
    void init() {
        m_sim.reset();
        m_connection.value = connected(QStringLiteral("203.0.113.7"), QStringLiteral("198.51.100.20"));
    }

    // The rows fix the order of the rules. Nothing observed or no connection is idle. Next, a
    // match with the tunnel address passes, then a match with the real address fails. Otherwise a
    // known real address that was not seen passes, and an unknown one leaves the check idle.
    void theIpVerdictNeedsEvidence_data() {
        QTest::addColumn<bool>("isConnected");
        QTest::addColumn<std::optional<QString>>("observed");
        QTest::addColumn<std::optional<QString>>("vpn");
        QTest::addColumn<std::optional<QString>>("real");
        QTest::addColumn<LeakTestStatus>("status");
        QTest::addColumn<QString>("detail");
        const std::optional<QString> none;
        const std::optional<QString> a("203.0.113.7"), b("198.51.100.20");
        QTest::newRow("nothing observed")
            << true << none << a << b << LeakTestStatus::Idle << "No se pudo detectar tu dirección IP";
        QTest::newRow("not connected") << false << b << none << b << LeakTestStatus::Idle
                                       << "Tu IP: 198.51.100.20\nConéctate a la VPN para verificar fugas";
        QTest::newRow("the tunnel's address is seen")
            << true << a << a << b << LeakTestStatus::Passed
            << "IP detectada: 203.0.113.7\nIP VPN: 203.0.113.7\nTu IP real está oculta";
        QTest::newRow("the real address is seen")
            << true << b << none << b << LeakTestStatus::Failed
            << "IP detectada: 198.51.100.20\n¡Tu IP real se está filtrando!";
        // The tunnel rule comes before the leak rule: when the seen address equals both, the
        // result is passed. Swapping the two comparisons would turn this row into a failure.
        QTest::newRow("seen address is both")
            << true << a << a << a << LeakTestStatus::Passed
            << "IP detectada: 203.0.113.7\nIP VPN: 203.0.113.7\nTu IP real está oculta";
        QTest::newRow("real known and not seen") << true << a << none << b << LeakTestStatus::Passed
                                                 << "IP detectada: 203.0.113.7\nTu IP real está oculta";
        QTest::newRow("neither address known")
            << true << a << none << none << LeakTestStatus::Idle
            << "IP detectada: 203.0.113.7\nNo se puede comprobar: tu IP real es desconocida";
        // Seeing an address other than the tunnel's is not called a leak by itself, because
        // without the real address there is nothing to compare it with.
        QTest::newRow("another address, real unknown")
            << true << b << a << none << LeakTestStatus::Idle
            << "IP detectada: 198.51.100.20\nIP VPN: 203.0.113.7\nNo se puede comprobar: tu IP real es "
               "desconocida";
    }
    void theIpVerdictNeedsEvidence() {
        QFETCH(bool, isConnected);
        QFETCH(std::optional<QString>, observed);
        QFETCH(std::optional<QString>, vpn);
        QFETCH(std::optional<QString>, real);
        QFETCH(LeakTestStatus, status);
        QFETCH(QString, detail);
        // The protocol field is left empty, as the verdict depends only on the connection flag and
        // the addresses.
        const SingleTestResult r = LeakTestNotifier::judgeIp({isConnected, vpn, real, {}}, observed);
        QCOMPARE(r.status, status);
        QCOMPARE(r.detail.value_or(QString()), detail);
    }

    // Each service that gives no usable "ip" hands over to the next.
    void theAddressChainMovesOn_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<int>("firstStatus");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("secondStatus");
        QTest::addColumn<std::optional<QString>>("ip");
        QTest::addColumn<int>("thirdAsked");
        QTest::newRow("first answers") << QByteArray(R"({"ip":"192.0.2.1"})") << 200 << QByteArray() << 200
                                       << std::optional<QString>("192.0.2.1") << 0;
        QTest::newRow("empty ip, then a refused status")
            << QByteArray(R"({"ip":""})") << 200 << QByteArray("{}") << 500
            << std::optional<QString>("203.0.113.7") << 1;
        // A bare address is not accepted in place of JSON, and a numeric "ip" is not turned into
        // text. Both services count as having given nothing.
        QTest::newRow("not JSON, then a number")
            << QByteArray("192.0.2.1") << 200 << QByteArray(R"({"ip":5})") << 200
            << std::optional<QString>("203.0.113.7") << 1;
        // The first service's status is an error, so the second is asked. Its extra "org" field is
        // ignored, and the chain stops before the third.
        QTest::newRow("second answers")
            << QByteArray("{}") << 500 << QByteArray(R"({"ip":"192.0.2.9","org":"X"})") << 200
            << std::optional<QString>("192.0.2.9") << 0;
    }
    void theAddressChainMovesOn() {
        QFETCH(QByteArray, first);
        QFETCH(int, firstStatus);
        QFETCH(QByteArray, second);
        QFETCH(int, secondStatus);
        QFETCH(std::optional<QString>, ip);
        QFETCH(int, thirdAsked);
        answer(QStringLiteral("/public/ipecho"), first, firstStatus);
        // An empty second body leaves the backend's own reply in place. That happens only in the
        // row where the first service answers and the second is not needed.
        if (!second.isEmpty())
            answer(QStringLiteral("/public/ipinfo"), second, secondStatus);
        auto n = make();
        QCOMPARE(runTask(n->fetchExternalIp()), ip);
        QCOMPARE(m_sim.requests(QStringLiteral("/public/v2/ip.json")).size(), thirdAsked);

        // Clears the row's scripts before the last case: two error statuses and a dropped
        // connection. With the whole chain failing, the result is an empty optional and the task
        // still completes.
        m_sim.reset();
        m_sim.script(QStringLiteral("/public/v2/ip.json"), BackendSim::Failure::dropped(-1));
        answer(QStringLiteral("/public/ipecho"), "{}", 500);
        answer(QStringLiteral("/public/ipinfo"), "{}", 500);
        QCOMPARE(runTask(n->fetchExternalIp()), std::optional<QString>());
    }

    // operatorEntry says whether the list includes the network operator's entry. Without it the
    // result is idle, however many resolvers were found.
    void theDnsVerdict_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("operatorEntry");
        QTest::addColumn<LeakTestStatus>("status");
        QTest::addColumn<QString>("detail");
        const QString head =
            "Resolvers DNS detectados:\n  - Cloudflare (1.1.1.1) - 203.0.113.7\n  - Google DNS (8.8.8.8)\n";
        const QStringList two{"Cloudflare (1.1.1.1) - 203.0.113.7", "Google DNS (8.8.8.8)"};
        QTest::newRow("nothing identified")
            << QStringList() << false << LeakTestStatus::Idle << "No se pudo identificar el resolver DNS";
        // Both entries name well-known resolvers, yet this does not pass: they show which services
        // replied, not whose network the traffic leaves through.
        QTest::newRow("the operator did not answer") << two << false << LeakTestStatus::Idle
                                                     << "Resolvers DNS detectados:\n  - Cloudflare (1.1.1.1) "
                                                        "- 203.0.113.7\n  - Google DNS (8.8.8.8)\nNo se "
                                                        "pudo determinar el operador de la red";
        // The first entry names Cloudflare and the check still fails, so a marker in the other
        // entries does not count. The operator's own entry decides.
        QTest::newRow("an operator without a marker")
            << (two + QStringList{"203.0.113.7 (AS64500 Demo Telecom)"}) << true << LeakTestStatus::Failed
            << head + "  - 203.0.113.7 (AS64500 Demo Telecom)\nEs posible que el DNS se filtre por tu ISP";
        QTest::newRow("marker in any case")
            << (two + QStringList{"203.0.113.7 (AS13335 CLOUDFLARE, Inc.)"}) << true << LeakTestStatus::Passed
            << head + "  - 203.0.113.7 (AS13335 CLOUDFLARE, Inc.)\nLas consultas DNS "
                      "pasan por el túnel VPN";
        QTest::newRow("marker inside an address")
            << QStringList{"172.10.10.5 (Office)"} << true << LeakTestStatus::Passed
            << "Resolvers DNS detectados:\n  - 172.10.10.5 (Office)\nLas consultas DNS pasan por el túnel "
               "VPN";
    }
    void theDnsVerdict() {
        QFETCH(QStringList, entries);
        QFETCH(bool, operatorEntry);
        QFETCH(LeakTestStatus, status);
        QFETCH(QString, detail);
        const SingleTestResult r = LeakTestNotifier::judgeDns(entries, operatorEntry);
        QCOMPARE(r.status, status);
        QCOMPARE(r.detail.value_or(QString()), detail);
    }

    // The three entries against the stand-in, and the resolver probe's unique name.
    void theDnsEntriesComeFromTheServices() {
        auto n = make();
        const auto found = runTask(n->fetchDnsResolvers());
        // Each entry has its own source: the trace gives the first, the resolver probe the second,
        // and the operator lookup the third. Only the third sets operatorEntry.
        QCOMPARE(found.entries, (QStringList{"Cloudflare (1.1.1.1) - 203.0.113.7", "Google DNS (8.8.8.8)",
                                             "203.0.113.7 (AS64500 Demo Telecom)"}));
        QVERIFY(found.operatorEntry);
        const auto asked = m_sim.requests(QStringLiteral("/resolve"));
        QCOMPARE(asked.size(), 1);
        // The name carries a random-looking part of one to six digits under the configured domain,
        // so the pattern is checked and not an exact name.
        QVERIFY(QRegularExpression(R"(^name=test-\d{1,6}\.qorvane\.test&type=A$)")
                    .match(asked.first().query)
                    .hasMatch());

        // Each source now fails in its own way: an error status, a trace without an address line,
        // and an operator that is a number and not text. None may leave a partial entry behind.
        answer(QStringLiteral("/resolve"), "{}", 404);
        answer(QStringLiteral("/cdn-cgi/trace"), "fl=1\nwarp=off\n");
        answer(QStringLiteral("/public/ipinfo"), R"({"ip":"203.0.113.7","org":64500})");
        const auto none = runTask(n->fetchDnsResolvers());
        QCOMPARE(none.entries, QStringList());
        QVERIFY(!none.operatorEntry);
    }

    void runningAllWhileDisconnectedJudgesNothing() {
        m_connection.value = ConnectionSnapshot{};
        auto n = make();
        auto run = n->runAllTests();
        // True straight after the call, before the event loop has turned, which is what lets the
        // second call below be turned away.
        QVERIFY(n->isRunningAll());
        QCOMPARE(n->summary(), QString());
        auto again = n->runAllTests(); // a second run of all while one is under way
        // The refused call returns a completed task, so a caller awaiting it is not held up by the
        // run already under way.
        QVERIFY(again.isReady());
        finish(m_clock, run);
        QVERIFY(!n->isRunningAll());
        QCOMPARE(n->ipStatus(), QStringLiteral("idle"));
        // The address is still looked up without a tunnel, because the text shows it to the user.
        // The DNS check stops earlier, which the count of zero resolver requests at the end
        // confirms.
        QCOMPARE(n->ipDetail(),
                 QStringLiteral("Tu IP: 203.0.113.7\nConéctate a la VPN para verificar fugas"));
        QCOMPARE(n->dnsDetail(), QStringLiteral("Conéctate a la VPN para verificar fugas DNS"));
        QCOMPARE(n->webrtcDetail(), QStringLiteral("Conéctate a la VPN para verificar WebRTC"));
        // Empty during the run and again after it, because no check reached a verdict.
        QCOMPARE(n->summary(), QString());
        QCOMPARE(m_sim.requests(QStringLiteral("/resolve")).size(), 0);
    }

    // Connected through the tunnel's address: the IP test passes, the demo operator makes the DNS
    // test fail, and the WebRTC check, which measures nothing, stays neutral.
    void runningAllWhileConnected() {
        auto n = make();
        auto run = n->runAllTests();
        finish(m_clock, run);
        QCOMPARE(n->ipStatus(), QStringLiteral("passed"));
        QCOMPARE(n->dnsStatus(), QStringLiteral("failed"));
        QCOMPARE(n->webrtcStatus(), QStringLiteral("idle"));
        QVERIFY(n->webrtcDetail().startsWith(QStringLiteral("WebRTC: sin comprobar\n")));
        QCOMPARE(n->passedCount(), 1);
        // One failure decides the summary, even with one check passed and one still idle.
        QCOMPARE(n->summary(), QStringLiteral("someFailed"));

        // A new run of all starts from idle.
        QList<QString> firstStates;
        // Connected after the first run, which ended as passed, failed, idle. It keeps only the
        // first state announced by the second run, so leftover results would show up here.
        connect(n.get(), &LeakTestNotifier::changed, this, [&] {
            if (firstStates.isEmpty())
                firstStates << n->ipStatus() + n->dnsStatus() + n->webrtcStatus();
        });
        // Makes the DNS check pass this time. The IP check is unaffected, since the chain's first
        // service answers before this one is reached.
        answer(QStringLiteral("/public/ipinfo"), R"({"ip":"203.0.113.7","org":"AS13335 Cloudflare"})");
        auto second = n->runAllTests();
        finish(m_clock, second);
        QCOMPARE(firstStates.first(), QStringLiteral("idleidleidle"));
        QCOMPARE(n->dnsStatus(), QStringLiteral("passed"));
        // Two checks passed and none failed, but the WebRTC check stays idle, so the summary does
        // not claim full success.
        QCOMPARE(n->summary(), QStringLiteral("incomplete"));
    }

    // The WebRTC check holds its result back for 800 ms.
    void theWebrtcCheckWaits() {
        // No sockets are involved, so the clock alone drives this check. It is still running at
        // 799 ms and complete at 800 ms, and the result is there as soon as advance() returns.
        auto n = make();
        auto run = n->runWebrtcTest();
        QCOMPARE(n->webrtcStatus(), QStringLiteral("running"));
        m_clock.advance(799ms);
        QCOMPARE(n->webrtcStatus(), QStringLiteral("running"));
        m_clock.advance(1ms);
        QVERIFY(run.isReady());
        QCOMPARE(n->webrtcStatus(), QStringLiteral("idle"));
    }
};

// No display is needed, but the application object is: qWait() and the loopback requests depend on
// its event loop.
QTEST_GUILESS_MAIN(TestLeakTests)
#include "tst_leak_tests.moc"
