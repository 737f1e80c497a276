// The HTTP core against the stand-in backend on loopback: success rule, failure kinds, time-outs,
// redirect limit, stage order, base headers, cookies and the private cookie file.

#include "core/async/clock.h"
#include "core/async/manual_clock.h"
#include "core/http/cookie_stage.h"
#include "core/http/file_cookie_store.h"
#include "core/http/http_client.h"
#include "core/http/retry_stage.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Writes one line per hook into a log that the test owns. The log is held by reference, so it must
// outlive the stage and any request still passing through it. Stages that share one log show their
// order relative to each other.
class RecordingStage : public HttpStage {
public:
    RecordingStage(QString name, QStringList &log) : m_name(std::move(name)), m_log(log) {}
    QCoro::Task<> onRequest(HttpCall &call) override {
        m_log << m_name + ":request";
        // Uses add rather than set, so a second stage extends the header instead of replacing the
        // first stage's name.
        call.request.headers.add("X-Stage", m_name.toLatin1());
        co_return;
    }
    QCoro::Task<> onResponse(HttpCall &, HttpResponse &) override {
        m_log << m_name + ":response";
        co_return;
    }
    QCoro::Task<std::optional<HttpResponse>> onError(HttpCall &, HttpException &) override {
        m_log << m_name + ":error";
        // An empty optional offers no replacement reply, so the failure goes on to the next stage
        // and finally to the caller.
        co_return std::nullopt;
    }

private:
    QString m_name;
    QStringList &m_log;
};

// Runs the request to its end and returns the exception by value, so a test can check several of
// its properties. A request that succeeds raises a runtime_error instead, which is not an
// HttpException and so cannot be mistaken for the expected failure.
HttpException expectFailure(HttpClient &client, HttpRequest request) {
    try {
        runTask(client.send(std::move(request)));
    } catch (const HttpException &e) {
        return e;
    }
    throw std::runtime_error("the request did not fail");
}

// A TLS server on loopback with a throw-away self-signed certificate made for this test.
class SelfSignedServer : public QTcpServer {
public:
    // Makes a key and certificate in dir, loads both into memory and starts listening. It returns
    // false as soon as one step fails. Port 0 lets the system pick a free port, which the test
    // then reads from serverPort().
    bool setUp(const QString &dir) {
        QProcess openssl;
        // The -nodes option leaves the key file without a passphrase, so QSslKey can load it
        // without being given one. The key type here has to agree with the QSsl::Ec passed when
        // the file is read back.
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                  "-nodes", "-keyout", dir + "/key.pem", "-out", dir + "/cert.pem", "-days",
                                  "1", "-subj", "/CN=127.0.0.1"});
        // waitForFinished also returns false when the program could not be started, so a missing
        // openssl ends here too.
        if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
            return false;
        QFile cert(dir + "/cert.pem"), key(dir + "/key.pem");
        if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
            return false;
        m_cert = QSslCertificate(cert.readAll());
        m_key = QSslKey(key.readAll(), QSsl::Ec);
        return !m_cert.isNull() && !m_key.isNull() && listen(QHostAddress::LocalHost, 0);
    }

protected:
    // Takes the raw descriptor before QTcpServer would wrap it in a plain QTcpSocket, so that the
    // connection can speak TLS. The certificate and key must be in place before the handshake
    // starts. The server is the parent of each socket and deletes it when it is destroyed.
    void incomingConnection(qintptr handle) override {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(handle);
        socket->setLocalCertificate(m_cert);
        socket->setPrivateKey(m_key);
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_cert;
    QSslKey m_key;
};

} // namespace

// All tests share one simulated backend, started once and reset before each test function and each
// data row, so request counts begin from zero. Every test builds its own client from config(),
// usually after changing a few fields of the copy it gets.
class TestHttpClient : public QObject {
    Q_OBJECT
    BackendSim m_sim;
    // Real time, for tests that wait on actual sockets. The retry test uses a ManualClock instead,
    // because it must control when the pause ends.
    SystemClock m_clock;

    HttpClientConfig config() const {
        HttpClientConfig c;
        c.baseUrl = m_sim.baseUrl();
        c.baseHeaders = {{"Accept", "application/json"}};
        return c;
    }

private slots:
    void initTestCase() { QVERIFY(m_sim.start()); }
    void init() { m_sim.reset(); }

    // The same status can be a reply or a failure depending on the rule: 404 fails by default but
    // is a reply when everything below 500 is accepted. 503 fails under that custom rule as well.
    void successRuleDecidesWhatIsAReply_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("below500Rule");
        QTest::addColumn<bool>("isReply");
        QTest::newRow("200 default") << 200 << false << true;
        QTest::newRow("404 default") << 404 << false << false;
        QTest::newRow("401 default") << 401 << false << false;
        QTest::newRow("404 below-500") << 404 << true << true;
        QTest::newRow("503 below-500") << 503 << true << false;
    }
    void successRuleDecidesWhatIsAReply() {
        QFETCH(int, status);
        QFETCH(bool, below500Rule);
        QFETCH(bool, isReply);
        auto cfg = config();
        if (below500Rule)
            cfg.isSuccess = [](int s) { return s < 500; };
        HttpClient client(m_clock, cfg);
        auto f = BackendSim::Failure::withStatus(status);
        f.body = QByteArray(R"({"message":"scripted"})");
        m_sim.script("/api/thing", f);
        if (isReply) {
            const HttpResponse r = runTask(client.send(HttpRequest::get("/api/thing")));
            QCOMPARE(r.status, status);
        } else {
            const HttpException e = expectFailure(client, HttpRequest::get("/api/thing"));
            QCOMPARE(e.kind(), HttpFailureKind::BadResponse);
            QCOMPARE(e.statusCode(), std::optional<int>(status));
            // A refused status still brings its response along in the exception, so a caller can
            // read the server's own message.
            QCOMPARE(e.response()->body, QByteArray(R"({"message":"scripted"})"));
        }
    }

    void refusedPortIsAConnectionError() {
        auto cfg = config();
        cfg.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        HttpClient client(m_clock, cfg);
        QCOMPARE(expectFailure(client, HttpRequest::get("/x")).kind(), HttpFailureKind::ConnectionError);
    }

    void retryPausedWhenItsClientGoesEndsWithTheFirstFailure() {
        // A page that owns a client may close while one of its requests waits to be sent again.
        ManualClock clock;
        auto cfg = config();
        cfg.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        auto client = std::make_unique<HttpClient>(clock, cfg);
        QStringList log;
        client->addStage(std::make_shared<RecordingStage>(QStringLiteral("rec"), log));
        // This policy accepts every failure for another try after 200 ms. The pause runs on the
        // manual clock, so it cannot end until the test advances time.
        client->addStage(std::make_shared<RetryStage>(
            clock, RetryStage::Policy{3, 200ms, [](const HttpException &) { return true; }}));
        // A QCoro task starts running when it is called, so the request is already under way while
        // the test keeps the task and acts on the client.
        QCoro::Task<HttpResponse> pending = client->send(HttpRequest::get("/x"));
        // The recorder comes before the retry stage in the chain, so its single error line shows
        // that the first attempt has failed and the retry decision follows.
        QTRY_COMPARE(log.count(QStringLiteral("rec:error")), 1);
        client.reset();
        // One second is well past the 200 ms pause, so a retry that had outlived its client would
        // be due now. The single request line checked at the end shows that none was sent.
        clock.advance(1s);
        // The task has to finish by itself after the client is gone. Checking that first, with a
        // time limit, keeps runTask from waiting on a task that never ends.
        QTRY_VERIFY(pending.isReady());
        try {
            runTask(std::move(pending));
            QFAIL("the request did not fail");
        } catch (const HttpException &e) {
            QCOMPARE(e.kind(), HttpFailureKind::ConnectionError);
        }
        QCOMPARE(log.count(QStringLiteral("rec:request")), 1);
    }

    void droppedConnectionIsAConnectionError() {
        HttpClient client(m_clock, config());
        m_sim.script("/generate_204", BackendSim::Failure::dropped(-1));
        QCOMPARE(expectFailure(client, HttpRequest::get("/generate_204")).kind(),
                 HttpFailureKind::ConnectionError);
    }

    void stalledReplyIsAReceiveTimeout() {
        // Before the first reply byte, a plain-HTTP exchange is bounded by the connect limit (Qt
        // does not say when the TCP connection opened); the server took the connection, so the
        // silence counts as a receive time-out.
        auto cfg = config();
        cfg.connectTimeout = 150ms;
        cfg.receiveTimeout = 150ms;
        HttpClient client(m_clock, cfg);
        m_sim.script("/generate_204", BackendSim::Failure::delayed(3000));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(expectFailure(client, HttpRequest::get("/generate_204")).kind(),
                 HttpFailureKind::ReceiveTimeout);
        // The reply is held back for 3000 ms, so ending in under 2000 ms shows that the client's
        // own limit stopped the wait. The gap above 150 ms leaves room for a slow machine.
        QVERIFY2(timer.elapsed() < 2000, QByteArray::number(timer.elapsed()));
    }

    void replyWithinTheReceiveLimitIsNotCut() {
        auto cfg = config();
        cfg.connectTimeout = 1500ms;
        cfg.receiveTimeout = 1500ms;
        HttpClient client(m_clock, cfg);
        // A delay of 200 ms is far below the 1500 ms limits, so a loaded machine should not turn
        // this into a time-out.
        m_sim.script("/generate_204", BackendSim::Failure::delayed(200));
        QCOMPARE(runTask(client.send(HttpRequest::get("/generate_204"))).status, 204);
    }

    void unansweredConnectIsAConnectTimeout() {
        // A listener whose accept queue is full: the kernel drops further handshakes, so the
        // connection neither opens nor fails.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zero initialisation leaves the port at 0, so bind picks a free one. getsockname reads
        // the chosen port back into the same structure.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        QCOMPARE(::listen(fd, 0), 0);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
        const quint16 port = ntohs(addr.sin_port);
        // The fillers stay in this vector until the test ends, because destroying one would close
        // its connection while the request under test still needs the queue full.
        std::vector<std::unique_ptr<QTcpSocket>> fillers;
        // Even with a backlog of 0 the kernel may hold a connection that nobody has accepted, so
        // several are opened. The result of waitForConnected is ignored, since the later ones are
        // expected to hang; 300 ms bounds each wait.
        for (int i = 0; i < 3; ++i) {
            fillers.push_back(std::make_unique<QTcpSocket>());
            fillers.back()->connectToHost(QHostAddress::LocalHost, port);
            fillers.back()->waitForConnected(300);
        }
        auto cfg = config();
        cfg.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        cfg.connectTimeout = 300ms;
        HttpClient client(m_clock, cfg);
        // Started after the fillers, so up to 900 ms spent waiting for them does not count against
        // the bound below.
        QElapsedTimer timer;
        timer.start();
        const HttpException e = expectFailure(client, HttpRequest::get("/x"));
        ::close(fd);
        QCOMPARE(e.kind(), HttpFailureKind::ConnectTimeout);
        QVERIFY2(timer.elapsed() < 2500, QByteArray::number(timer.elapsed()));
    }

    void selfSignedCertificateIsRefused() {
        if (QStandardPaths::findExecutable("openssl").isEmpty())
            QSKIP("openssl is not installed");
        QTemporaryDir dir;
        SelfSignedServer server;
        QVERIFY(server.setUp(dir.path()));
        auto cfg = config();
        // The server has no code to answer HTTP. The refusal has to come from the TLS handshake,
        // before the request could be answered.
        cfg.baseUrl = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort()));
        HttpClient client(m_clock, cfg);
        QCOMPARE(expectFailure(client, HttpRequest::get("/api/auth/session")).kind(),
                 HttpFailureKind::BadCertificate);
    }

    void fiveRedirectsAreFollowed() {
        HttpClient client(m_clock, config());
        // The chain runs /r1, /r2, /r3, /r4, /r5 and then /generate_204. That makes five redirects
        // and six requests, the longest chain the client accepts.
        for (int i = 1; i <= 5; ++i) {
            auto f = BackendSim::Failure::withStatus(302);
            const QByteArray next = i < 5 ? "/r" + QByteArray::number(i + 1) : QByteArray("/generate_204");
            f.headers.append(qMakePair(QByteArray("Location"), next));
            m_sim.script("/r" + QString::number(i), f);
        }
        QCOMPARE(runTask(client.send(HttpRequest::get("/r1"))).status, 204);
    }

    void aSixthRedirectFailsTheRequest() {
        HttpClient client(m_clock, config());
        auto f = BackendSim::Failure::withStatus(302, -1);
        // The path redirects to itself, so the chain has no natural end and only the client's
        // limit can stop it.
        f.headers.append(qMakePair(QByteArray("Location"), QByteArray("/loop")));
        m_sim.script("/loop", f);
        const HttpException e = expectFailure(client, HttpRequest::get("/loop"));
        QCOMPARE(e.kind(), HttpFailureKind::Unknown);
        // The first request and five followed hops (Qt may re-send one on a closed connection).
        QVERIFY(m_sim.requests("/loop").size() >= 6);
    }

    // The limit itself is allowed: 4096 bytes pass and 4097 fail. The 3 MiB row adds a body far
    // larger than a single network read usually delivers.
    void replyBodyPastTheLimitIsRefused_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("refused");
        QTest::newRow("at the limit") << 4096 << false;
        QTest::newRow("one byte past it") << 4097 << true;
        QTest::newRow("far past it") << 3 * 1024 * 1024 << true;
    }
    void replyBodyPastTheLimitIsRefused() {
        QFETCH(int, size);
        QFETCH(bool, refused);
        auto cfg = config();
        cfg.maxBodyBytes = 4096;
        HttpClient client(m_clock, cfg);
        auto f = BackendSim::Failure::withStatus(200);
        f.body = QByteArray(size, 'x');
        m_sim.script("/generate_204", f);
        if (!refused) {
            QCOMPARE(runTask(client.send(HttpRequest::get("/generate_204"))).body.size(), size);
            return;
        }
        const HttpException e = expectFailure(client, HttpRequest::get("/generate_204"));
        QCOMPARE(e.kind(), HttpFailureKind::Unknown);
        // A redirect chain that is too long is reported with the same Unknown kind, so the message
        // is what identifies this failure.
        QVERIFY2(e.message().contains("larger than 4096 bytes"), qPrintable(e.message()));
    }

    // The query holds a credential, and failure texts may end up in logs or on screen. The path
    // must remain so that the failing call can still be recognised.
    void failureTextsNeverCarryTheQuery() {
        HttpClient client(m_clock, config());
        m_sim.script("/api/dashboard/devices/links", BackendSim::Failure::withStatus(500));
        auto request = HttpRequest::get("/api/dashboard/devices/links",
                                        QUrlQuery{{"credentialId", "cred-SECRET"}, {"serverId", "s1"}});
        const HttpException e = expectFailure(client, request);
        QVERIFY(!e.describe().contains("SECRET"));
        QVERIFY(e.describe().contains("/api/dashboard/devices/links"));

        auto cfg = config();
        cfg.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        HttpClient refused(m_clock, cfg);
        // The same rule for a request that got no reply at all, checked through what(), the text
        // that a handler for std::exception would see.
        QVERIFY(!QString::fromUtf8(expectFailure(refused, request).what()).contains("SECRET"));
    }

    void stagesRunInChainOrderAndSeeTheResolvedUrl() {
        QStringList log;
        HttpClient client(m_clock, config());
        client.addStage(std::make_shared<RecordingStage>("a", log));
        client.addStage(std::make_shared<RecordingStage>("b", log));
        runTask(client.send(HttpRequest::get("/generate_204")));
        m_sim.script("/generate_204", BackendSim::Failure::withStatus(500));
        expectFailure(client, HttpRequest::get("/generate_204"));
        // Stages run in the order they were added in both directions; replies do not travel back
        // through the chain in reverse. For the 500 reply, onError runs in place of onResponse.
        QCOMPARE(log, QStringList({"a:request", "b:request", "a:response", "b:response", "a:request",
                                   "b:request", "a:error", "b:error"}));
        const auto sent = m_sim.requests("/generate_204");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].header("X-Stage"), QByteArray("a, b"));
    }

    void baseHeadersAreCopiedWhenARequestStarts() {
        HttpClient client(m_clock, config());
        client.setBaseHeader("Authorization", "Bearer t1");
        auto request = HttpRequest::get("/generate_204");
        // Spelled in lower case on purpose: header names ignore case, so this value replaces the
        // base Accept header instead of standing beside it.
        request.headers.set("accept", "text/plain");
        runTask(client.send(request));
        // Removal affects requests started from here on. The second request loses Authorization
        // but gets the base Accept back, since the override belonged to the first request alone.
        client.removeBaseHeader("authorization");
        runTask(client.send(HttpRequest::get("/generate_204")));
        const auto sent = m_sim.requests("/generate_204");
        QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer t1"));
        QCOMPARE(sent[0].header("Accept"), QByteArray("text/plain"));
        QVERIFY(!sent[1].hasHeader("Authorization"));
        QCOMPARE(sent[1].header("Accept"), QByteArray("application/json"));
    }

    void cookiesOfAnErrorReplyAreKeptAndSentAfterTheRequestsOwn() {
        HttpClient client(m_clock, config());
        auto store = std::make_shared<CookieStore>();
        client.addStage(std::make_shared<CookieStage>(store));
        auto f = BackendSim::Failure::withStatus(500);
        f.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("csrf=abc; Path=/")));
        m_sim.script("/api/auth/csrf", f);
        // The 500 reaches the stages as an error rather than a response, so the cookie stage has
        // to collect Set-Cookie on that path too.
        expectFailure(client, HttpRequest::get("/api/auth/csrf"));
        QCOMPARE(store->size(), 1);

        // A Cookie header that is already set must be extended, not overwritten. Its pairs come
        // first and the stored csrf pair follows after a semicolon and a space.
        client.setBaseHeader("Cookie", "authjs.session-token=T; __Secure-authjs.session-token=T");
        runTask(client.send(HttpRequest::get("/generate_204")));
        QCOMPARE(m_sim.requests("/generate_204").at(0).header("Cookie"),
                 QByteArray("authjs.session-token=T; __Secure-authjs.session-token=T; csrf=abc"));
    }

    void cookieFileIsPrivateAndSurvivesReopening() {
        QTemporaryDir docs;
        const QString folder = docs.filePath(".cookies");
        {
            // The inner scope destroys the client, its stage and the store before the folder is
            // opened again, so the later check reads what reached the disk.
            std::shared_ptr<CookieStore> store = FileCookieStore::open(folder);
            QVERIFY(store);
            HttpClient client(m_clock, config());
            client.addStage(std::make_shared<CookieStage>(store));
            BackendSim::Failure f;
            // Max-Age=3600 makes this a cookie with a lifetime, which may outlast the session.
            // Max-Age=0 on the next one means it has expired on arrival, so it must not be found
            // after reopening.
            f.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("keep=1; Path=/; Max-Age=3600")));
            f.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("gone=1; Path=/; Max-Age=0")));
            m_sim.script("/generate_204", f);
            runTask(client.send(HttpRequest::get("/generate_204")));
        }
        const QString file = folder + "/cookies.txt";
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The mask drops the file type bits that st_mode also carries. 0600 lets the owner alone
        // read and write the file; the folder needs 0700 because entering a directory takes the
        // execute bit.
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
        auto reopened = FileCookieStore::open(folder);
        QVERIFY(reopened);
        const auto cookies = reopened->cookiesFor(m_sim.url("/"));
        QCOMPARE(cookies.size(), 1);
        QCOMPARE(cookies[0].name(), QByteArray("keep"));
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_http_client.moc"
