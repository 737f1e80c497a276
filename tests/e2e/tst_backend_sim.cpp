// The stand-in backend's control API and its own routes, as the other tests rely on them.

#include "support/backend_sim.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// What fetch() saw of one exchange, copied out of the reply. A status of 0 means that no HTTP
// status arrived.
struct Answer {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray location;
    qint64 elapsedMs = 0;
};

// Sends one request without a body and blocks in a local event loop until the reply finishes or 10
// s have passed. The manager is new on each call, so no cookie or open connection carries over
// between fetches.
Answer fetch(const QUrl &url, const QByteArray &method = "GET", const QByteArray &cookie = {}) {
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    // Redirects are handed back instead of followed; scriptedRedirectCarriesLocation needs to see
    // the 302 itself.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", cookie);
    // Started before the request is sent, so elapsedMs covers connecting as well as waiting.
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = nam.sendCustomRequest(request, method);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // With the loop as its context, the timer is dropped when the loop is destroyed and cannot
    // fire after fetch() has returned.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    // The attribute is absent without a response, and toInt() then gives 0. If the 10 s ran out
    // first, error is still NoError, which tells a hang from a dropped connection.
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.error = reply->error();
    a.body = reply->readAll();
    a.location = reply->rawHeader("Location");
    a.elapsedMs = timer.elapsed();
    // Deleted directly, which is fine here because the loop has ended and no signal of the reply
    // is being handled. The fields above are copies and outlive it.
    delete reply;
    return a;
}

const QByteArray kDemoCookie = "authjs.session-token=demo-session-3b9f1c7e5a2d4086";

} // namespace

// One backend serves all the tests. init() resets it before each, which clears scripted failures
// and recorded requests, so counts such as requests().size() start at zero.
class TestBackendSim : public QObject {
    Q_OBJECT
    BackendSim m_sim;

private slots:
    void initTestCase() { QVERIFY(m_sim.start()); }
    void init() { m_sim.reset(); }

    void unknownPathAnswers404AndIsRecordedAsUnexpected() {
        QCOMPARE(fetch(m_sim.url("/no/such/path?x=1")).status, 404);
        const auto unexpected = m_sim.unexpected();
        QCOMPARE(unexpected.size(), 1);
        QCOMPARE(unexpected[0].path, QStringLiteral("/no/such/path"));
        // The query is recorded apart from the path and without its question mark.
        QCOMPARE(unexpected[0].query, QStringLiteral("x=1"));
        // An unexpected request is also listed among the ordinary ones.
        QCOMPARE(m_sim.requests().size(), 1);
    }

    void scriptedStatusOnceThenRouteAnswers() {
        // Without a count, the scripted status holds for one answer: the first fetch gets 503 and
        // the second the route's own 204.
        m_sim.script("/generate_204", BackendSim::Failure::withStatus(503));
        QCOMPARE(fetch(m_sim.url("/generate_204")).status, 503);
        QCOMPARE(fetch(m_sim.url("/generate_204")).status, 204);
        QVERIFY(m_sim.unexpected().isEmpty());
    }

    void scriptedAlwaysStaysUntilReset() {
        // A count of -1 keeps the failure in place. Three fetches in a row show that it is not
        // used up, and the 204 after reset() shows that the route was only covered.
        m_sim.script("/generate_204", BackendSim::Failure::withStatus(500, -1));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(fetch(m_sim.url("/generate_204")).status, 500);
        m_sim.reset();
        QCOMPARE(fetch(m_sim.url("/generate_204")).status, 204);
    }

    void scriptedRedirectCarriesLocation() {
        auto f = BackendSim::Failure::withStatus(302);
        // Nothing has to listen at this address, since fetch() does not follow the redirect.
        f.headers.append(qMakePair(QByteArray("Location"), QByteArray("http://127.0.0.1:1/portal")));
        m_sim.script("/generate_204", f);
        const Answer a = fetch(m_sim.url("/generate_204"));
        QCOMPARE(a.status, 302);
        QCOMPARE(a.location, QByteArray("http://127.0.0.1:1/portal"));
    }

    void scriptedDelayHoldsTheRouteAnswer() {
        m_sim.script("/generate_204", BackendSim::Failure::delayed(300));
        const Answer a = fetch(m_sim.url("/generate_204"));
        // A delay postpones the route's answer but does not replace it, so the status is still
        // 204.
        QCOMPARE(a.status, 204);
        // Leaves 20 ms of slack below the scripted 300 ms for timer rounding. There is no upper
        // bound, so a slow machine does not fail the test.
        QVERIFY2(a.elapsedMs >= 280, QByteArray::number(a.elapsedMs));
    }

    void droppedConnectionGivesNoAnswer() {
        // Qt's HTTP stack silently re-sends once on a connection closed before any answer, so
        // the drop must hold for every attempt.
        m_sim.script("/public/ipinfo", BackendSim::Failure::dropped(-1));
        const Answer a = fetch(m_sim.url("/public/ipinfo"));
        QCOMPARE(a.status, 0);
        // Needed beside the status check: a fetch that merely ran out of time would also give
        // status 0, but with NoError.
        QVERIFY(a.error != QNetworkReply::NoError);
    }

    void malformedBodyIsNotJson() {
        BackendSim::Failure f;
        f.malformed = true;
        m_sim.script("/public/ipinfo", f);
        const Answer a = fetch(m_sim.url("/public/ipinfo"));
        // The status stays 200, so a client can notice this failure only by parsing the body.
        QCOMPARE(a.status, 200);
        QJsonParseError err{};
        QJsonDocument::fromJson(a.body, &err);
        QVERIFY(err.error != QJsonParseError::NoError);
    }

    // The script names POST and the fetch is a GET to the same path, so the route answers as
    // usual.
    void scriptForOtherMethodLeavesThisOneAlone() {
        auto f = BackendSim::Failure::withStatus(500);
        f.method = "POST";
        m_sim.script("/generate_204", f);
        QCOMPARE(fetch(m_sim.url("/generate_204")).status, 204);
    }

    void catalogueNeedsTheDemoSession() {
        QCOMPARE(fetch(m_sim.url("/api/extension/servers")).status, 401);
        // A cookie with the right name and an unknown value is refused just like no cookie at all.
        QCOMPARE(fetch(m_sim.url("/api/extension/servers"), "GET", "authjs.session-token=other").status, 401);
        const Answer a = fetch(m_sim.url("/api/extension/servers"), "GET", kDemoCookie);
        QCOMPARE(a.status, 200);
        const QJsonArray servers = QJsonDocument::fromJson(a.body).object().value("servers").toArray();
        // A lower bound, so the catalogue can grow without changing this test. A missing "servers"
        // key gives an empty array and fails here.
        QVERIFY(servers.size() >= 4);
    }

    void linksAnswerPerCredentialAndServer_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::newRow("known") << "credentialId=cred-demo-7a41&serverId=srv-es-mad-1" << 200;
        // Each failing row departs from the known one in a single value, so its status can be
        // traced to that value: 403 for the credential, 404 for the server, 400 when the
        // credential is left out.
        QTest::newRow("other credential") << "credentialId=cred-x&serverId=srv-es-mad-1" << 403;
        QTest::newRow("unknown server") << "credentialId=cred-demo-7a41&serverId=nope" << 404;
        QTest::newRow("missing values") << "serverId=srv-es-mad-1" << 400;
    }
    void linksAnswerPerCredentialAndServer() {
        QFETCH(QString, query);
        QFETCH(int, status);
        const Answer a = fetch(m_sim.url("/api/dashboard/devices/links?" + query), "GET", kDemoCookie);
        QCOMPARE(a.status, status);
        // The body is examined for the known row alone; the others are judged by their status.
        if (status == 200)
            QVERIFY(QJsonDocument::fromJson(a.body)
                        .object()
                        .value("vlessLink")
                        .toString()
                        .startsWith("vless://"));
    }

    void traceAnswersHead() {
        const Answer a = fetch(m_sim.url("/cdn-cgi/trace"), "HEAD");
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.isEmpty());
        // The GET proves that the route does have a body, so the empty one above is due to HEAD.
        QVERIFY(fetch(m_sim.url("/cdn-cgi/trace")).body.contains("ip="));
    }

    void requestsRecordMethodHeadersAndBody() {
        // Builds its own request because fetch() can send neither a body nor an extra header. The
        // reply's status is not checked; what counts is the backend's record.
        QNetworkAccessManager nam;
        QNetworkRequest request(m_sim.url("/api/whatever"));
        request.setRawHeader("X-Probe", "1");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = nam.post(request, QByteArray("{\"a\":1}"));
        // The spy can be attached after the post, because finished() comes from the event loop,
        // which first runs in wait().
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(5000));
        delete reply;
        const auto requests = m_sim.requests("/api/whatever");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        // Sent as X-Probe and looked up in lower case, so the lookup does not depend on the
        // sender's spelling.
        QCOMPARE(requests[0].header("x-probe"), QByteArray("1"));
        QCOMPARE(requests[0].body, QByteArray("{\"a\":1}"));
    }
};

QTEST_GUILESS_MAIN(TestBackendSim)
#include "tst_backend_sim.moc"
