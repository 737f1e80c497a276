// The sign-in client's configuration of the HTTP core against the stand-in backend: the session
// cookie, the cookie store, the success rule and the refusal of plain http off loopback.

#include "core/async/clock.h"
#include "core/http/cookie_store.h"
#include "data/services/memory_secure_store.h"
#include "data/services/sign_in_client.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QtTest>

namespace {

// Both cookie names carry the same token, the plain one first. The tests compare whole header
// bytes, so the order and the "; " between the pairs are part of what is checked.
const QByteArray kSession = "authjs.session-token=T1; __Secure-authjs.session-token=T1";

} // namespace

// The backend and the clock are shared by the whole run, while a test that sends requests makes
// its own secure store and client. Tokens and jar cookies therefore cannot pass from one test to
// the next through the client.
class TstSignInClient : public QObject {
    Q_OBJECT

    BackendSim m_sim;
    SystemClock m_clock;

    QByteArray sentCookie(const QString &path) {
        const auto requests = m_sim.requests(path);
        return requests.isEmpty() ? QByteArray("<none>") : requests.last().header("Cookie");
    }

private slots:
    void initTestCase() { QVERIFY(m_sim.start()); }
    // Qt Test runs init() before each data row as well as before each plain test, so the backend
    // is also reset between rows.
    void init() { m_sim.reset(); }

    void cookieHeaderPutsTheStoredSessionFirst_data() {
        QTest::addColumn<QString>("stored"); // "-" = nothing stored
        QTest::addColumn<QString>("baseToken");
        QTest::addColumn<bool>("jar");
        QTest::addColumn<QByteArray>("cookie");
        QTest::newRow("nothing") << "-"
                                 << "" << false << QByteArray();
        QTest::newRow("empty token is none") << ""
                                             << "" << false << QByteArray();
        QTest::newRow("stored token") << "T1"
                                      << "" << false << kSession;
        QTest::newRow("base cookie without stored token")
            << "-"
            << "B" << false << QByteArray("authjs.session-token=B; __Secure-authjs.session-token=B");
        QTest::newRow("stored token replaces the base cookie") << "T1"
                                                               << "B" << false << kSession;
        // An expected value ending in "=" is a prefix: the backend picks the csrf token, so its
        // text cannot be fixed here.
        QTest::newRow("jar items follow the session") << "T1"
                                                      << "" << true << kSession + "; authjs.csrf-token=";
        QTest::newRow("jar items alone") << "-"
                                         << "" << true << QByteArray("authjs.csrf-token=");
    }
    void cookieHeaderPutsTheStoredSessionFirst() {
        QFETCH(QString, stored);
        QFETCH(QString, baseToken);
        QFETCH(bool, jar);
        QFETCH(QByteArray, cookie);
        MemorySecureStore store;
        // "-" leaves the key absent, while an empty string is really written. Both rows expect the
        // same result, that the store adds no cookie.
        if (stored != "-")
            runTask(store.write("session_token", stored));
        SignInClient client(m_clock, store, m_sim.baseUrl());
        if (!baseToken.isEmpty())
            client.setSession(baseToken);
        // Asking for the csrf token first puts a cookie from the backend into this client's jar.
        // The request below must go through the same client to show where jar items land in the
        // header.
        if (jar)
            runTask(client.send(HttpRequest::get("/api/auth/csrf")));
        try {
            runTask(client.send(HttpRequest::get("/api/auth/session")));
        } catch (const HttpException &) {
            // No live session behind these tokens: only what went out matters here.
        }
        // last() needs a non-empty list, so this relies on the request having reached the backend
        // even when send() threw on its reply.
        const QByteArray sent = m_sim.requests("/api/auth/session").last().header("Cookie");
        // The size check demands at least one byte after the prefix, so a bare
        // "authjs.csrf-token=" without a value does not pass.
        if (cookie.endsWith('='))
            QVERIFY2(sent.startsWith(cookie) && sent.size() > cookie.size(), sent.constData());
        else
            QCOMPARE(sent, cookie);
    }

    void aFailingKeychainReadDoesNotFailTheRequest() {
        MemorySecureStore store;
        // The store refuses reads from here on. The request must still go out and get its 200,
        // just without a stored session.
        store.setFailing(true);
        SignInClient client(m_clock, store, m_sim.baseUrl());
        const HttpResponse response = runTask(client.send(HttpRequest::get("/api/auth/csrf")));
        QCOMPARE(response.status, 200);
        bool logged = false;
        // The message is matched in full, so a change to the client's log text has to be made here
        // too.
        for (const LogEntry &e : DebugLog::instance().entries())
            logged = logged || e.message == "Error al leer session_token para inyectar cookie";
        QVERIFY(logged);
    }

    void aCookieSetOnAnErrorReplyIsKept() {
        MemorySecureStore store;
        SignInClient client(m_clock, store, m_sim.baseUrl());
        // The client throws on the 400, yet the reply's cookie has to be in the jar by then.
        // Path=/ makes it apply to the csrf address requested next, where its presence is checked.
        BackendSim::Failure f = BackendSim::Failure::withStatus(400);
        f.body = R"({"message":"no"})";
        f.headers = {{"Set-Cookie", "kept=1; Path=/"}};
        m_sim.script("/api/auth/signup", f);
        QVERIFY_THROWS_EXCEPTION(HttpException, runTask(client.send(HttpRequest::get("/api/auth/signup"))));
        runTask(client.send(HttpRequest::get("/api/auth/csrf")));
        QVERIFY(sentCookie("/api/auth/csrf").contains("kept=1"));
    }

    void onlyTwoHundredsSucceed_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
    }
    // The exception has to carry the status and the unchanged body, since callers build their
    // error texts from them. response() is dereferenced, so it must be set for this kind of
    // failure.
    void onlyTwoHundredsSucceed() {
        QFETCH(int, status);
        MemorySecureStore store;
        SignInClient client(m_clock, store, m_sim.baseUrl());
        BackendSim::Failure f = BackendSim::Failure::withStatus(status);
        f.body = R"({"message":"m"})";
        m_sim.script("/api/auth/session", f);
        try {
            runTask(client.send(HttpRequest::get("/api/auth/session")));
            QFAIL("a non-2xx reply must fail");
        } catch (const HttpException &e) {
            QCOMPARE(e.kind(), HttpFailureKind::BadResponse);
            QCOMPARE(e.statusCode(), std::optional<int>(status));
            QCOMPARE(e.response()->body, QByteArray(R"({"message":"m"})"));
        }
    }

    void moreThanFiveRedirectsFail() {
        // Hop 1 points to /hop2 and so on until hop 6 points to /hop7. Five followed redirects
        // lead from /hop1 to /hop6, and the sixth would be the request for /hop7.
        for (int hop = 1; hop <= 6; ++hop) {
            BackendSim::Failure f = BackendSim::Failure::withStatus(302);
            f.headers = {{"Location", "/hop" + QByteArray::number(hop + 1)}};
            m_sim.script("/hop" + QString::number(hop), f);
        }
        MemorySecureStore store;
        SignInClient client(m_clock, store, m_sim.baseUrl());
        QVERIFY_THROWS_EXCEPTION(HttpException, runTask(client.send(HttpRequest::get("/hop1"))));
        // The exception alone would not show where the client stopped. An empty list for /hop7
        // shows that the sixth redirect was not followed.
        QVERIFY(m_sim.requests("/hop7").isEmpty());
    }

    void plainHttpIsRefusedOffLoopback_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://qorvane.app" << true;
        QTest::newRow("http loopback") << "http://127.0.0.1:8080" << true;
        QTest::newRow("http localhost") << "http://localhost:8080" << true;
        QTest::newRow("http elsewhere") << "http://qorvane.app" << false;
        QTest::newRow("other scheme") << "ftp://qorvane.app" << false;
    }
    void plainHttpIsRefusedOffLoopback() {
        QFETCH(QString, base);
        QFETCH(bool, allowed);
        QCOMPARE(SignInClient::isAllowedBase(QUrl(base)), allowed);
    }

    // One token fills both headers, and clearing must take both away, or requests after sign-out
    // would still carry the session. Accept has to survive, which shows that clearing does not
    // empty the base headers. Header names are case-insensitive in HTTP, so the lookups use either
    // spelling.
    void setAndClearSessionManageBothBaseHeaders() {
        MemorySecureStore store;
        SignInClient client(m_clock, store, m_sim.baseUrl());
        client.setSession("T9");
        QCOMPARE(client.http().baseHeaders().value("authorization"), std::optional<QByteArray>("Bearer T9"));
        QCOMPARE(client.http().baseHeaders().value("cookie"),
                 std::optional<QByteArray>("authjs.session-token=T9; __Secure-authjs.session-token=T9"));
        client.clearSession();
        QVERIFY(!client.http().baseHeaders().contains("Authorization"));
        QVERIFY(!client.http().baseHeaders().contains("Cookie"));
        QCOMPARE(client.http().baseHeaders().value("Accept"), std::optional<QByteArray>("application/json"));
    }
};

QTEST_GUILESS_MAIN(TstSignInClient)
#include "tst_sign_in_client.moc"
