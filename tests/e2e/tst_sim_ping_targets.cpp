// The stand-in backend's TCP ping targets, probed through the client's real prober: each server
// of the served catalogue answers, refuses, stays silent or answers late as its fixture says.

#include "data/services/tcp_prober.h"
#include "features/servers/providers/server_probes.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

const QByteArray kDemoCookie = "authjs.session-token=demo-session-3b9f1c7e5a2d4086";

// Fetches the server list synchronously by spinning a local event loop until the reply finishes or
// 10 seconds pass. An error, a timeout or a body that is not JSON gives an empty array, which the
// callers' checks then catch.
QJsonArray catalogue(const BackendSim &sim) {
    QNetworkAccessManager nam;
    QNetworkRequest request(sim.url("/api/extension/servers"));
    request.setRawHeader("Cookie", kDemoCookie);
    QNetworkReply *reply = nam.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonArray servers = QJsonDocument::fromJson(reply->readAll()).object().value("servers").toArray();
    delete reply;
    return servers;
}

// An unknown id gives a default-constructed target instead of an error.
ProbeTarget targetOf(const QJsonArray &servers, const QString &id) {
    for (const QJsonValue &v : servers) {
        const QJsonObject s = v.toObject();
        if (s.value("id").toString() == id)
            return {s.value("hostname").toString(), s.value("portStandard").toInt()};
    }
    return {};
}

// Results stand in the order of the targets: a round trip in milliseconds, or nullopt for both a
// refusal and a timeout. elapsedMs covers the whole pass and is what tells those two apart.
struct Timed {
    QList<std::optional<int>> results;
    qint64 elapsedMs = 0;
};

Timed probe(const QList<ProbeTarget> &targets, std::chrono::milliseconds limit) {
    SocketTcpProber prober;
    QElapsedTimer timer;
    timer.start();
    Timed t;
    t.results = runTask(probeAll(prober, targets, limit, 64));
    t.elapsedMs = timer.elapsed();
    return t;
}

} // namespace

class TestSimPingTargets : public QObject {
    Q_OBJECT
    BackendSim m_sim;

private slots:
    // One backend serves all the tests; init() resets it between them, so a scripted target does
    // not carry over.
    void initTestCase() { QVERIFY(m_sim.start()); }
    void init() { m_sim.reset(); }

    void servedCatalogueLeadsEachServerToItsTarget() {
        const QJsonArray servers = catalogue(m_sim);
        QCOMPARE(servers.size(), 30);
        for (const QJsonValue &v : servers) {
            // The fixture's ping behaviour must stay inside the backend: a client sees just an
            // ordinary host and port.
            QVERIFY(!v.toObject().contains("simPing"));
            QVERIFY(v.toObject().value("portStandard").toInt() > 0);
        }
        const Timed t = probe({targetOf(servers, "srv-es-mad-1"), targetOf(servers, "srv-hk-hkg-1")}, 2s);
        QVERIFY(t.results[0].has_value()); // answers at once
        QVERIFY(*t.results[0] < 500);
        QCOMPARE(t.results[1], std::nullopt); // refused
        // The limit was 2 s, so finishing within 1 s shows that the second target was refused and
        // did not merely run out of time.
        QVERIFY(t.elapsedMs < 1000);
    }

    void silentTargetRunsTheProbeOutOfTime() {
        const QJsonArray servers = catalogue(m_sim);
        const Timed t = probe({targetOf(servers, "srv-ae-dxb-1")}, 1500ms);
        QCOMPARE(t.results[0], std::nullopt);
        // The limit is 1500 ms; the 100 ms of slack allows for timers that fire slightly early.
        QVERIFY(t.elapsedMs >= 1400);
    }

    // A late target opens at the client's first SYN retry (about 1 s) after the pass began.
    void delayedTargetAnswersAtTheClientsFirstRetry() {
        const QJsonArray servers = catalogue(m_sim);
        // The limit must leave room for the retry at about 1 s. The accepted range of 900 to 1999
        // ms rules out both an immediate answer and a later retry; a failure that prints -1 means
        // no answer at all.
        const Timed t = probe({targetOf(servers, "srv-fr-par-1"), targetOf(servers, "srv-br-sao-1")}, 2500ms);
        QVERIFY(t.results[0].has_value());
        QVERIFY2(t.results[1].has_value() && *t.results[1] >= 900 && *t.results[1] < 2000,
                 qPrintable(QString::number(t.results[1].value_or(-1))));
    }

    void controlRouteScriptsATargetUntilReset() {
        QCOMPARE(m_sim.control("POST", "/__control/pings", QJsonObject{{"srv-es-mad-1", "refuse"}}),
                 QJsonObject{});
        // The catalogue is fetched again after each change, so the probe goes to the address
        // served at that moment.
        QJsonArray servers = catalogue(m_sim);
        QCOMPARE(probe({targetOf(servers, "srv-es-mad-1")}, 1s).results[0], std::nullopt);
        m_sim.reset();
        servers = catalogue(m_sim);
        QVERIFY(probe({targetOf(servers, "srv-es-mad-1")}, 1s).results[0].has_value());
        // "slow" is not a behaviour the route accepts: the reply carries a message, where the
        // accepted "refuse" above returned an empty object.
        const QJsonValue refused =
            m_sim.control("POST", "/__control/pings", QJsonObject{{"srv-es-mad-1", "slow"}});
        QVERIFY(refused.toObject().contains("message"));
    }
};

QTEST_GUILESS_MAIN(TestSimPingTargets)
#include "tst_sim_ping_targets.moc"
