// IP lookup: reading each service's answer, the service chain against the stand-in on loopback,
// the 2-minute caches on the manual clock, and the latency cache.

#include "core/async/manual_clock.h"
#include "core/config/endpoints.h"
#include "features/connection/ip_address_lookup.h"
#include "features/connection/ip_service.h"
#include "support/backend_sim.h"
#include "support/fake_tcp_prober.h"
#include "support/manual_drive.h"
#include "support/test_support.h"

#include <QTest>

using namespace std::chrono_literals;

// Lets the optional country and ISP columns be stored in a QVariant as test data.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestIpService : public QObject {
    Q_OBJECT
    BackendSim m_sim;

    // Same order as services(), so a position in asked() is a position in the chain. Query strings
    // are left out because requests are counted by path.
    const QStringList kPaths{"/public/ipecho", "/public/ip.json", "/public/ipinfo", "/public/ipapi"};

    QList<QUrl> services() const {
        return {m_sim.url("/public/ipecho?format=json"), m_sim.url("/public/ip.json"),
                m_sim.url("/public/ipinfo"), m_sim.url("/public/ipapi?q=&fields=ip,country,city,asn")};
    }
    // A scripted "failure" with status 200 is also the way to replace the backend's normal body,
    // as the row of an empty address in the chain test does.
    void answer(const QString &path, const QByteArray &body, int status = 200, int times = -1) {
        auto f = BackendSim::Failure::withStatus(status, times);
        f.body = body;
        m_sim.script(path, f);
    }
    // Returns one count per service in chain order: {1, 1, 0, 0} means that the second service's
    // answer ended the lookup.
    QList<int> asked() const {
        QList<int> counts;
        for (const QString &p : kPaths)
            counts << int(m_sim.requests(p).size());
        return counts;
    }

private slots:
    // One server serves the whole class. It is reset before every test, so scripted answers and
    // request counts start afresh.
    void initTestCase() { QVERIFY(m_sim.start()); }
    void init() { m_sim.reset(); }

    // The second address lookup answers at "/ip.json"; "/v2/ip.json" belongs to another service.
    void productionLookupsAskTheirOwnPaths() {
        const Endpoints e = Endpoints::production();
        QCOMPARE(e.ipEchoUrl.query(), QStringLiteral("format=json"));
        QCOMPARE(e.ipEchoFallbackUrl.path(), QStringLiteral("/ip.json"));
        QCOMPARE(e.ipInfoPrimaryUrl.path(), QStringLiteral("/json"));
    }

    // An answer can end in three ways: an address, no address without a failure, or a failure. The
    // last two both leave ip empty here and differ only in the failed column.
    void answersAreRead_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("ip"); // empty: no answer
        QTest::addColumn<bool>("failed");
        QTest::addColumn<std::optional<QString>>("country");
        QTest::addColumn<std::optional<QString>>("isp");
        const std::optional<QString> none;
        QTest::newRow("ip only") << QByteArray(R"({"ip":"198.51.100.4"})") << "198.51.100.4" << false << none
                                 << none;
        // The address, ISP and country are accepted under alternative names, so services with
        // different answer formats can share one reader.
        QTest::newRow("query, isp, country_name")
            << QByteArray(R"({"query":"198.51.100.4","isp":"Net","country_name":"Spain"})") << "198.51.100.4"
            << false << std::optional<QString>("Spain") << std::optional<QString>("Net");
        QTest::newRow("org wins over isp")
            << QByteArray(R"({"ip":"198.51.100.4","org":"O","isp":"I","country":"ES"})") << "198.51.100.4"
            << false << std::optional<QString>("ES") << std::optional<QString>("O");
        QTest::newRow("asn object") << QByteArray(
                                           R"({"ip":"2001:db8::1","asn":{"asn":64500,"org":"AS Org"}})")
                                    << "2001:db8::1" << false << none << std::optional<QString>("AS Org");
        // In the row above, an asn object supplies the ISP; a bare number in its place makes the
        // whole answer a failure, even though the address is valid.
        QTest::newRow("asn number fails")
            << QByteArray(R"({"ip":"198.51.100.4","asn":64500})") << "" << true << none << none;
        QTest::newRow("text with line break")
            << QByteArray("198.51.100.4\n") << "198.51.100.4" << false << none << none;
        // A well-formed answer that has no address is not a failure, unlike the portal page below,
        // whose text is no address at all.
        QTest::newRow("empty ip moves on") << QByteArray(R"({"ip":""})") << "" << false << none << none;
        QTest::newRow("null ip, no query") << QByteArray(R"({"ip":null})") << "" << false << none << none;
        QTest::newRow("array moves on") << QByteArray(R"(["198.51.100.4"])") << "" << false << none << none;
        QTest::newRow("portal page fails")
            << QByteArray("<html><body>Sign in to Wi-Fi</body></html>") << "" << true << none << none;
        QTest::newRow("ip not an address fails")
            << QByteArray(R"({"ip":"login required"})") << "" << true << none << none;
    }
    void answersAreRead() {
        QFETCH(QByteArray, body);
        QFETCH(QString, ip);
        QFETCH(bool, failed);
        QFETCH(std::optional<QString>, country);
        QFETCH(std::optional<QString>, isp);
        QString why;
        bool wasFailure = false;
        const auto info = IpService::readAnswer(body, &why, &wasFailure);
        QCOMPARE(wasFailure, failed);
        if (ip.isEmpty()) {
            QVERIFY(!info);
            // Leaves before info is dereferenced, since it holds nothing in these rows.
            return;
        }
        QVERIFY(info);
        QCOMPARE(info->ip, ip);
        QCOMPARE(info->country, country);
        QCOMPARE(info->isp, isp);
    }

    void firstAnswerStopsTheChain() {
        ManualClock clock;
        FakeTcpProber prober(clock);
        IpService ip(clock, prober, services());
        const auto info = runTask(ip.fetchVpnIp());
        QVERIFY(info);
        QCOMPARE(info->ip, QStringLiteral("203.0.113.7"));
        // Fields the service did not send are written as null.
        QCOMPARE(info->toString(), QStringLiteral("IpInfo(ip: 203.0.113.7, country: null, isp: null)"));
        QCOMPARE(asked(), QList<int>({1, 0, 0, 0}));
    }

    void failingServicesFallThroughToTheLast() {
        ManualClock clock;
        FakeTcpProber prober(clock);
        IpService ip(clock, prober, services());
        // Three different reasons to move on: an error status, a readable answer without an
        // address, and a page that is not an answer. The last service is left unscripted and
        // supplies the result.
        answer("/public/ipecho", R"({"message":"down"})", 503);
        answer("/public/ip.json", R"({"ip":""})");
        answer("/public/ipinfo", "<html>captive portal</html>");
        const auto info = runTask(ip.fetchVpnIp());
        QVERIFY(info);
        QCOMPARE(info->country, std::optional<QString>("Spain"));
        QCOMPARE(info->isp, std::optional<QString>("Demo Telecom"));
        QCOMPARE(asked(), QList<int>({1, 1, 1, 1}));
    }

    void aStalledServiceGivesWayToTheNext() {
        // The backend delays its answer in real time, so this test needs the real clock instead of
        // the manual one.
        SystemClock clock;
        FakeTcpProber prober(clock);
        IpService ip(clock, prober, services(), {200ms, 200ms, 120s, 120s, 4s});
        m_sim.script("/public/ipecho", BackendSim::Failure::delayed(3000, -1));
        QElapsedTimer timer;
        timer.start();
        const auto info = runTask(ip.fetchVpnIp());
        QVERIFY(info);
        // The bound lies below the scripted 3 s delay, so passing it shows that the chain gave up
        // on the first service instead of waiting for its answer.
        QVERIFY2(timer.elapsed() < 2500, QByteArray::number(timer.elapsed()));
        // The stalled service's own count is left out; what matters is that the second one
        // answered and the rest were not asked.
        QCOMPARE(asked().mid(1), QList<int>({1, 0, 0}));
    }

    void addressLookupGivesTheAddressText() {
        ManualClock clock;
        FakeTcpProber prober(clock);
        IpService ip(clock, prober, services());
        IpAddressLookup lookup(ip);
        QCOMPARE(runTask(lookup.fetchRealIp(false)), std::optional<QString>("203.0.113.7"));
        // Repeats the call within the cache time, so the count below stays at one request.
        QCOMPARE(runTask(lookup.fetchRealIp(false)), std::optional<QString>("203.0.113.7"));
        QCOMPARE(asked()[0], 1);
        // Drops the cached address. Otherwise the last lookup of this test would return it
        // although the services fail.
        lookup.invalidate();
        for (const QString &p : kPaths)
            answer(p, "{}", 500);
        QCOMPARE(runTask(lookup.fetchVpnIp()), std::nullopt);
        QCOMPARE(runTask(lookup.fetchRealIp(false)), std::nullopt);
    }

    void realAddressIsCachedForTwoMinutes() {
        ManualClock clock;
        FakeTcpProber prober(clock);
        IpService ip(clock, prober, services());
        QVERIFY(runTask(ip.fetchRealIp()));
        // One second before the limit the address still comes from the cache, so the count stays
        // at 1.
        clock.advance(119s);
        QVERIFY(runTask(ip.fetchRealIp()));
        QCOMPARE(asked()[0], 1);
        // Passing true skips the cache even though the stored address is still fresh.
        QVERIFY(runTask(ip.fetchRealIp(true)));
        QCOMPARE(asked()[0], 2);
        // Exactly 120 s after the forced lookup the address counts as expired, so the limit itself
        // no longer belongs to the cache time.
        clock.advance(120s);
        QVERIFY(runTask(ip.fetchRealIp()));
        QCOMPARE(asked()[0], 3);
        ip.invalidate();
        QVERIFY(runTask(ip.fetchRealIp()));
        QCOMPARE(asked()[0], 4);
    }

    void allServicesFailingKeepsTheEarlierAddress() {
        ManualClock clock;
        FakeTcpProber prober(clock);
        IpService ip(clock, prober, services());
        QCOMPARE(runTask(ip.fetchRealIp())->ip, QStringLiteral("203.0.113.7"));
        for (const QString &p : kPaths)
            answer(p, "{}", 500);
        QVERIFY(!runTask(ip.fetchRealIp(true)));
        // The first service was asked by both lookups, the other three only by the forced one that
        // failed.
        QCOMPARE(asked(), QList<int>({2, 1, 1, 1}));
        // The failed refresh did not overwrite the cache, and as the clock has not moved, the
        // stored address is still valid for a lookup that is not forced.
        QCOMPARE(runTask(ip.fetchRealIp())->ip, QStringLiteral("203.0.113.7"));
    }

    void latencyIsCachedPerHostAndFailuresAreNot() {
        ManualClock clock;
        FakeTcpProber prober(clock);
        IpService ip(clock, prober, services());
        prober.times.insert("10.0.0.1", 37);
        QCOMPARE(driveOnClock(clock, ip.measureLatency("10.0.0.1", 443)), std::optional<int>(37));
        // The cache goes by host alone: port 8443 gets the 37 ms measured on port 443 and no
        // second probe is made.
        QCOMPARE(driveOnClock(clock, ip.measureLatency("10.0.0.1", 8443)), std::optional<int>(37));
        QCOMPARE(prober.probed.size(), 1);
        clock.advance(120s);
        driveOnClock(clock, ip.measureLatency("10.0.0.1", 443));
        QCOMPARE(prober.probed.size(), 2);

        // The prober has no time for this host, so the probe fails. Asking twice probes twice,
        // which takes the count from 2 to 4.
        QCOMPARE(driveOnClock(clock, ip.measureLatency("refused.example", 443)), std::nullopt);
        QCOMPARE(driveOnClock(clock, ip.measureLatency("refused.example", 443)), std::nullopt);
        QCOMPARE(prober.probed.size(), 4);
        // This probe gives no answer at all, so the lookup can only end through the service's own
        // limit as the clock is driven forward.
        prober.times.insert("slow.example", FakeTcpProber::kNever);
        QCOMPARE(driveOnClock(clock, ip.measureLatency("slow.example", 443)), std::nullopt);
        QCOMPARE(prober.probed.last(), QStringLiteral("slow.example:443"));
    }
};

QTEST_GUILESS_MAIN(TestIpService)
#include "tst_ip_service.moc"
