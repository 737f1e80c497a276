// Both backend clients follow redirects without handing the session to another origin: two
// stand-in backends on two loopback ports, the first answering with a redirect to the second (or to
// itself), and a TLS stand-in whose redirect points from https to plain http.

#include "core/async/clock.h"
#include "data/services/api_service.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "data/services/sign_in_client.h"
#include "data/services/storage_keys.h"
#include "data/services/storage_service.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Both values are put into the secure store by initTestCase; the sign-in client is also given
// kToken directly through setSession. The tests look for kToken in the first request's Cookie
// header to prove that it was signed in.
const QString kToken = QStringLiteral("tok-redirect-5e1d");
const QByteArray kSubscription = "sub-redirect-77";

// A TLS listener on loopback, trusted by this test process only, that answers every request with
// one redirect to `location`.
class TlsRedirector : public QTcpServer {
public:
    // Copied as it stands into the Location header when a request arrives, so it can be set after
    // setUp() but has to be set before the first request.
    QByteArray location;

    // Creates a short-lived self-signed certificate with the openssl program, loads it, makes this
    // process trust it and starts listening. Certificate and key are read into memory, so the
    // files in `dir` are not needed once this returns. The result is false if any step fails, and
    // the server is then not listening.
    bool setUp(const QString &dir) {
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                  "-nodes", "-keyout", dir + "/key.pem", "-out", dir + "/cert.pem", "-days",
                                  "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        // waitForFinished is false both when the program could not be started and when it is still
        // running after 20 seconds.
        if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
            return false;
        QFile cert(dir + "/cert.pem"), key(dir + "/key.pem");
        if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
            return false;
        m_cert = QSslCertificate(cert.readAll());
        // The algorithm has to match the "-newkey ec" above: a key read as another type comes back
        // null, and the check below catches that.
        m_key = QSslKey(key.readAll(), QSsl::Ec);
        if (m_cert.isNull() || m_key.isNull())
            return false;
        // The default configuration is process-wide, so it must be in place before a client
        // connects. Without it the self-signed certificate would fail the handshake, and the
        // client would never get as far as seeing the redirect.
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificate(m_cert);
        QSslConfiguration::setDefaultConfiguration(trusted);
        // Port 0 lets the system choose a free port; baseUrl() reads it back through serverPort(),
        // so that address is meaningful only after this call has succeeded.
        return listen(QHostAddress::LocalHost, 0);
    }
    QUrl baseUrl() const { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(serverPort())); }

protected:
    // Wraps the raw descriptor in a TLS socket of its own instead of using the server's queue of
    // pending connections. The socket is a child of the server and deletes itself on disconnect,
    // so it goes away with whichever comes first.
    void incomingConnection(qintptr handle) override {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(handle);
        socket->setLocalCertificate(m_cert);
        socket->setPrivateKey(m_key);
        // A request can arrive in several pieces, so they are gathered here until the blank line
        // that ends the headers. The lambda shares ownership of the buffer, which therefore lives
        // as long as the connection does.
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            if (!received->contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + location +
                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            // Closes after the pending bytes have been written, so the redirect still reaches the
            // client.
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Comes last because the handshake needs the certificate and key set above; readyRead then
        // delivers decrypted bytes.
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_cert;
    QSslKey m_key;
};

} // namespace

// m_first receives the signed-in request and answers with the redirect; m_second plays the foreign
// origin. The checks read what each backend recorded, not what the client reports, except in the
// https test, where the client's failure matters too.
class TestRedirectCredentials : public QObject {
    Q_OBJECT
    BackendSim m_first;
    BackendSim m_second;
    QTemporaryDir m_dir;
    SystemClock m_clock;
    std::unique_ptr<PreferenceStore> m_prefs;
    MemorySecureStore m_secure;
    // Built from m_prefs and m_secure, and declared after them so that it is destroyed before
    // them.
    std::unique_ptr<StorageService> m_storage;

    // One request through the named client, signed in, to `base` + path; its failure (if any) is
    // not what these tests look at.
    void sendThrough(const QString &client, const QUrl &base, HttpRequest request) {
        // Only HttpException is swallowed; any other exception still fails the test.
        try {
            if (client == QLatin1String("data")) {
                auto api = ApiService::create(*m_storage, m_clock, base, {2s, 2s, 5ms},
                                              ApiService::CookieFolders{m_dir.filePath("data"), {}});
                runTask(api->client().send(std::move(request)));
            } else {
                // The two clients get their session by different routes: this one through
                // setSession, the data client through m_storage, whose secure store was filled in
                // initTestCase.
                SignInClient signIn(m_clock, m_secure, base, {2s, 2s});
                signIn.setSession(kToken);
                runTask(signIn.send(std::move(request)));
            }
        } catch (const HttpException &) {
        }
    }

    // The location may be a complete address, as for another port, or just a path, as in the 303
    // test.
    static BackendSim::Failure redirectTo(int status, const QByteArray &location) {
        auto f = BackendSim::Failure::withStatus(status);
        f.headers.append(qMakePair(QByteArray("Location"), location));
        return f;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_first.start());
        QVERIFY(m_second.start());
        m_prefs = PreferenceStore::load(m_dir.filePath("prefs.json"));
        m_storage = std::make_unique<StorageService>(*m_prefs, m_secure);
        runTask(m_secure.write(SecureKey::sessionToken, kToken));
        runTask(m_secure.write(SecureKey::subscriptionToken, QString::fromLatin1(kSubscription)));
    }
    // Runs before every data row too. The exact request counts below depend on it, since both
    // clients use the same two backends and paths.
    void init() {
        m_first.reset();
        m_second.reset();
    }

    // Another port on the same loopback address is the strict case: cookies are matched by host
    // and not by port, so a cookie jar alone would not keep the session from the second backend.
    void credentialsNeverFollowARedirectToAnotherOrigin_data() {
        QTest::addColumn<QString>("client");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("otherOrigin");
        for (const QString &client : {QStringLiteral("data"), QStringLiteral("sign-in")}) {
            const QByteArray c = client.toLatin1();
            QTest::newRow(c + ", 302 to another port") << client << 302 << QByteArray("GET") << true;
            QTest::newRow(c + ", 302 on the same origin") << client << 302 << QByteArray("GET") << false;
            QTest::newRow(c + ", 307 POST to another port") << client << 307 << QByteArray("POST") << true;
            QTest::newRow(c + ", 308 POST on the same origin")
                << client << 308 << QByteArray("POST") << false;
        }
    }
    void credentialsNeverFollowARedirectToAnotherOrigin() {
        QFETCH(QString, client);
        QFETCH(int, status);
        QFETCH(QByteArray, method);
        QFETCH(bool, otherOrigin);
        // In the same-origin rows the backend that redirects is also the one where the request
        // lands.
        BackendSim &target = otherOrigin ? m_second : m_first;
        const QString landing = QStringLiteral("/api/auth/csrf");
        m_first.script("/api/extension/servers",
                       redirectTo(status, target.url(landing).toEncoded(QUrl::RemoveQuery)));
        HttpRequest request = method == "GET" ? HttpRequest::get("/api/extension/servers")
                                              : HttpRequest::json(method, "/api/extension/servers",
                                                                  QJsonObject{{"keep", "body"}});
        sendThrough(client, m_first.baseUrl(), std::move(request));

        QCOMPARE(m_first.requests("/api/extension/servers").size(), 1);
        const auto sent = m_first.requests("/api/extension/servers").first();
        // Proves the first request really carried both credentials; otherwise their absence after
        // the redirect would show nothing.
        QVERIFY(sent.header("Cookie").contains(kToken.toUtf8()));
        QVERIFY(sent.hasHeader("Authorization"));

        const auto landed = target.requests(landing);
        // The redirect must have been followed exactly once. A client that simply stopped would
        // also leak nothing, but it fails here.
        QCOMPARE(landed.size(), 1);
        QCOMPARE(landed.first().method, method); // 307 and 308 keep the method and the body
        if (method == "POST")
            QVERIFY(landed.first().body.contains("keep"));
        if (otherOrigin) {
            QVERIFY2(!landed.first().hasHeader("Cookie"), landed.first().header("Cookie").constData());
            QVERIFY2(!landed.first().hasHeader("Authorization"),
                     landed.first().header("Authorization").constData());
        } else {
            // On the same origin the credentials must survive the redirect unchanged, so dropping
            // them on every redirect would not pass either.
            QCOMPARE(landed.first().header("Cookie"), sent.header("Cookie"));
            QCOMPARE(landed.first().header("Authorization"), sent.header("Authorization"));
        }
    }

    // Unlike 307 and 308 above, a 303 turns the POST into a GET without a body. The location is a
    // bare path, so the client also has to resolve it against the address it called.
    void seeOtherAfterAPostFetchesTheNewAddressWithoutTheBody() {
        m_first.script("/api/auth/signout", redirectTo(303, "/api/auth/csrf"));
        sendThrough("sign-in", m_first.baseUrl(),
                    HttpRequest::json("POST", "/api/auth/signout", QJsonObject{{"json", true}}));
        const auto landed = m_first.requests("/api/auth/csrf");
        QCOMPARE(landed.size(), 1);
        QCOMPARE(landed.first().method, QByteArray("GET"));
        QVERIFY(landed.first().body.isEmpty());
    }

    void redirectFromHttpsToPlainHttpIsRefused_data() {
        QTest::addColumn<QString>("client");
        QTest::newRow("data") << "data";
        QTest::newRow("sign-in") << "sign-in";
    }
    // The client reaches the TLS listener signed in and is pointed at m_second over plain http. It
    // has to stop with an exception instead of following, even without credentials.
    void redirectFromHttpsToPlainHttpIsRefused() {
        QFETCH(QString, client);
        if (QStandardPaths::findExecutable("openssl").isEmpty())
            QSKIP("openssl is not installed");
        QTemporaryDir dir;
        TlsRedirector tls;
        QVERIFY(tls.setUp(dir.path()));
        tls.location = m_second.url("/api/auth/csrf").toEncoded();
        std::optional<HttpException> failure;
        try {
            if (client == QLatin1String("data")) {
                auto api = ApiService::create(*m_storage, m_clock, tls.baseUrl(), {2s, 2s, 5ms},
                                              ApiService::CookieFolders{m_dir.filePath("data"), {}});
                runTask(api->client().send(HttpRequest::get("/api/extension/servers")));
            } else {
                SignInClient signIn(m_clock, m_secure, tls.baseUrl(), {2s, 2s});
                signIn.setSession(kToken);
                runTask(signIn.send(HttpRequest::get("/api/auth/session")));
            }
        } catch (const HttpException &e) {
            failure = e;
        }
        QVERIFY(failure.has_value());
        QCOMPARE(failure->kind(), HttpFailureKind::Unknown);
        // The wording is checked as well as the kind, so that another failure, such as a broken
        // handshake, does not pass for a refused redirect.
        QVERIFY2(failure->message().contains("less secure"), qPrintable(failure->message()));
        // init() emptied this record, so a single request of any sort to the plain address would
        // show up here.
        QVERIFY(m_second.requests("/api/auth/csrf").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRedirectCredentials)
#include "tst_redirect_credentials.moc"
