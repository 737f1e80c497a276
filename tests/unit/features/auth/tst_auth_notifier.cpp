// The authentication notifier against the stand-in backend on loopback, with an in-memory secure
// store and a scripted (or the real loopback) Google sign-in.

#include "core/async/clock.h"
#include "core/http/cookie_store.h"
#include "data/services/memory_secure_store.h"
#include "data/services/sign_in_client.h"
#include "data/services/storage_keys.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/utils/auth_error_texts.h"
#include "platform/google/authorization_browser.h"
#include "platform/google/google_sign_in.h"
#include "platform/google/loopback_google_sign_in.h"
#include "support/backend_sim.h"
#include "support/log_lines.h"
#include "support/test_support.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QUrlQuery>
#include <QtTest>

using namespace AuthErrorTexts;

namespace {

// The account the simulated backend knows. The tests expect this token and credential in the store
// after a demo sign-in, so they have to match what the backend answers.
const QString kDemoEmail = QStringLiteral("demo@qorvane.test");
const QString kDemoPassword = QStringLiteral("qorvane-demo-2026");
const QString kDemoToken = QStringLiteral("demo-session-3b9f1c7e5a2d4086");
const QString kDemoCredential = QStringLiteral("cred-demo-7a41");

// What a session may leave in the secure store. The tests for a dead session and for logout loop
// over this list, so a key the notifier starts writing belongs here too, or its removal goes
// untested.
const QStringList kStoredKeys{"user_id",   "user_name", "user_email",    "auth_token",
                              "plan_type", "plan_name", "session_token", "credential_id"};

// A Google sign-in that answers what the test says.
class ScriptedGoogle : public GoogleSignIn {
public:
    // None is a user who closed the chooser: signIn then yields an empty optional without an
    // exception, which the notifier must tell apart from Fail.
    enum class Mode { Account, None, Fail };
    Mode mode = Mode::None;
    GoogleAccount account;
    QString failure;
    QCoro::Task<std::optional<GoogleAccount>> signIn() override {
        if (mode == Mode::Fail)
            throw GoogleSignInError(failure);
        co_return mode == Mode::Account ? std::optional<GoogleAccount>(account) : std::nullopt;
    }
    void cancel() override {}
};

// The test's "browser": fetches the authorization page and brings its redirect to the listener,
// optionally with another state.
class HttpBrowser : public AuthorizationBrowser {
public:
    bool forgeState = false;
    bool open(const QUrl &url) override {
        QNetworkRequest request(url);
        // Following redirects is switched off so that the handler sees the Location header itself
        // and can change its state before the listener gets the request.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = m_nam.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            reply->deleteLater();
            QUrl location = reply->header(QNetworkRequest::LocationHeader).toUrl();
            if (forgeState) {
                QUrlQuery q(location);
                q.removeAllQueryItems("state");
                q.addQueryItem("state", "forged");
                location.setQuery(q);
            }
            QNetworkReply *back = m_nam.get(QNetworkRequest(location));
            QObject::connect(back, &QNetworkReply::finished, back, &QObject::deleteLater);
        });
        return true;
    }

private:
    QNetworkAccessManager m_nam;
};

// Fails the write of one key, as a keychain that refuses it would.
class RefusingStore : public MemorySecureStore {
public:
    QString refuseWriteOf;
    // The throw comes before the base write, so the refused key keeps its former content while
    // other keys are stored as usual. This lets a test stop a sign-in between two writes.
    QCoro::Task<> write(QString key, QString value) override {
        if (key == refuseWriteOf)
            throw SecureStoreException(QStringLiteral("refused"), 4);
        co_await MemorySecureStore::write(std::move(key), std::move(value));
    }
};

// Listening on port 0 lets the system pick a free port; once the probe is closed nothing listens
// there, so a connection is refused instead of running into a timeout.
QUrl closedPortUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

// One notifier with all it depends on and a store of its own, so two rigs in a test act like two
// installations that share the backend.
struct Rig {
    // A given realGoogle replaces the scripted sign-in; it is not owned and has to outlive the
    // rig. The last dependency is a callback that counts into linksCleared, and since it captures
    // this, a rig must stay where it was built.
    explicit Rig(const QUrl &base, SignInClient::Timings timings = {}, GoogleSignIn *realGoogle = nullptr)
        : client(clock, store, base, timings),
          auth(AuthNotifier::Deps{client, store, realGoogle ? *realGoogle : google,
                                  [this] { ++linksCleared; }}) {}

    std::optional<QString> stored(const char *key) { return runTask(store.read(QString::fromLatin1(key))); }
    void put(const char *key, const QString &value) { runTask(store.write(QString::fromLatin1(key), value)); }
    // The email differs from the demo one, so it alone tells whether a user came from the store or
    // from the backend.
    void putCachedUser() {
        put("user_id", "1");
        put("user_email", "cached@qorvane.test");
        put("auth_token", "sub-token");
        put("plan_type", "basic");
    }
    bool hasSessionHeaders() {
        return client.http().baseHeaders().contains("Authorization") ||
               client.http().baseHeaders().contains("Cookie");
    }

    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse. The client takes the clock and the store, and the notifier takes the client, so
    // those have to come first.
    SystemClock clock;
    RefusingStore store;
    ScriptedGoogle google;
    int linksCleared = 0;
    SignInClient client;
    AuthNotifier auth;
};

} // namespace

// The simulated backend is shared by all tests and started once. Before each test or data row
// init() resets it and empties the log, so that a test can index its requests from 0 and
// logMentions finds no text of an earlier one.
class TstAuthNotifier : public QObject {
    Q_OBJECT

    BackendSim m_sim;
    QUrl base() const { return m_sim.baseUrl(); }
    void scriptBody(const QString &path, int status, const QByteArray &body) {
        BackendSim::Failure f = BackendSim::Failure::withStatus(status);
        f.body = body;
        m_sim.script(path, f);
    }

private slots:
    void initTestCase() { QVERIFY(m_sim.start()); }
    void init() {
        m_sim.reset();
        DebugLog::instance().clear();
    }

    // A scriptStatus of 0 leaves the answer to the backend, and refused sends the rig to a closed
    // port. The rows split on whether the server has given a verdict on the session: a 401 or a
    // success without a user clears the store, while a 5xx, a refused connection or a reply that
    // is not an object falls back to the cached user.
    void checkAuthEndsInTheRightState_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("cache");
        QTest::addColumn<int>("scriptStatus");
        QTest::addColumn<QByteArray>("scriptBody");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("cleared");
        const int in = AuthStatus::Authenticated, out = AuthStatus::Unauthenticated;
        QTest::newRow("live session")
            << kDemoToken << true << 0 << QByteArray() << false << in << kDemoEmail << false;
        QTest::newRow("401 clears everything")
            << "dead" << true << 0 << QByteArray() << false << out << "" << true;
        QTest::newRow("success without user signs out")
            << kDemoToken << true << 200 << QByteArray("{}") << false << out << "" << true;
        QTest::newRow("success without body signs out")
            << kDemoToken << true << 204 << QByteArray() << false << out << "" << true;
        QTest::newRow("5xx keeps the cached user")
            << kDemoToken << true << 503 << QByteArray() << false << in << "cached@qorvane.test" << false;
        QTest::newRow("no connection keeps the cached user")
            << kDemoToken << true << 0 << QByteArray() << true << in << "cached@qorvane.test" << false;
        QTest::newRow("no connection and no cache")
            << kDemoToken << false << 0 << QByteArray() << true << out << "" << false;
        QTest::newRow("non-object reply keeps the cached user")
            << kDemoToken << true << 200 << QByteArray("[1]") << false << in << "cached@qorvane.test"
            << false;
    }
    void checkAuthEndsInTheRightState() {
        QFETCH(QString, token);
        QFETCH(bool, cache);
        QFETCH(int, scriptStatus);
        QFETCH(QByteArray, scriptBody);
        QFETCH(bool, refused);
        QFETCH(int, status);
        QFETCH(QString, email);
        QFETCH(bool, cleared);
        Rig rig(refused ? closedPortUrl() : base());
        rig.put("session_token", token);
        if (cache)
            rig.putCachedUser();
        // The fetched column hides the member function of the same name, hence the explicit this.
        if (scriptStatus)
            this->scriptBody("/api/auth/session", scriptStatus, scriptBody);

        // Has to exist before checkAuth starts, or the change to loading would be missed and the
        // count would be 1.
        QSignalSpy spy(&rig.auth, &AuthNotifier::changed);
        runTask(rig.auth.checkAuth());
        QCOMPARE(int(rig.auth.state().status), status);
        QCOMPARE(rig.auth.state().userOrEmpty().email, email);
        QVERIFY(!rig.auth.state().error);
        QCOMPARE(spy.count(), 2); // loading, then the final state
        // putCachedUser stores an auth_token as well, yet a user rebuilt from the cache comes
        // without a subscription token.
        if (status == AuthStatus::Authenticated && email != kDemoEmail)
            QVERIFY(!rig.auth.state().user->subscriptionToken);
        if (email == kDemoEmail)
            QCOMPARE(rig.stored("user_id"), std::optional<QString>("1"));
        // Clearing covers two places, the keys in the store and the headers the client adds to its
        // requests. Either one left behind would bring back a session the server has rejected.
        if (cleared) {
            for (const QString &key : kStoredKeys)
                QVERIFY2(!rig.store.contains(key), qPrintable(key));
            QVERIFY(!rig.hasSessionHeaders());
        }
    }

    // A closed port leaves the store as the one source of a user. Without an email there is no
    // user at all, while a missing name becomes an empty one and the stored plan is taken over as
    // it is.
    void cachedUserNeedsIdAndEmailAndKeepsAnOlderPlan() {
        Rig noEmail(closedPortUrl());
        noEmail.put("user_id", "1");
        noEmail.put("user_name", "Ana");
        runTask(noEmail.auth.checkAuth());
        QCOMPARE(noEmail.auth.state().status, AuthStatus::Unauthenticated);

        Rig noName(closedPortUrl());
        noName.put("user_id", "1");
        noName.put("user_email", "ana@q.test");
        noName.put("plan_type", "old-plan");
        runTask(noName.auth.checkAuth());
        QCOMPARE(noName.auth.state().status, AuthStatus::Authenticated);
        QCOMPARE(noName.auth.state().user->name, QString());
        QCOMPARE(noName.auth.state().user->planType, std::optional<QString>("old-plan"));

        // A sign-in whose user has no plan leaves the stored plan_type as it was.
        scriptBody("/api/auth/signin/mobile-credentials", 200, R"({"user":{"id":3,"email":"ana@q.test"}})");
        Rig online(base());
        online.put("plan_type", "old-plan");
        runTask(online.auth.login("ana@q.test", "x"));
        QCOMPARE(online.auth.state().status, AuthStatus::Authenticated);
        QCOMPARE(online.stored("plan_type"), std::optional<QString>("old-plan"));
    }

    void checkAuthWithAFailingKeychainStillEnds() {
        Rig rig(base());
        rig.putCachedUser();
        // Failing is switched on after the cached user is written, since put() uses the same
        // store. The check must still settle on signed out, not throw or stay loading.
        rig.store.setFailing(true);
        runTask(rig.auth.checkAuth());
        QCOMPARE(rig.auth.state().status, AuthStatus::Unauthenticated);
        QVERIFY(!rig.auth.state().user);
    }

    void loginStoresTheSessionAndLaterRequestsCarryIt() {
        m_sim.control("POST", "/__control/auth", QJsonObject{{"requireCsrf", true}});
        Rig rig(base());
        runTask(rig.auth.login("  " + kDemoEmail + " ", kDemoPassword));
        QCOMPARE(rig.auth.state().status, AuthStatus::Authenticated);
        QCOMPARE(rig.auth.state().user->email, kDemoEmail);
        QCOMPARE(rig.auth.state().user->planType, std::optional<QString>("premium"));
        QCOMPARE(rig.stored("session_token"), std::optional<QString>(kDemoToken));
        QCOMPARE(rig.stored("credential_id"), std::optional<QString>(kDemoCredential));
        QCOMPARE(rig.stored("auth_token"), std::optional<QString>("demo-subscription-5c2e"));

        const auto signIn = m_sim.requests("/api/auth/signin/mobile-credentials");
        QCOMPARE(signIn.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(signIn[0].body).object();
        // keys() comes sorted, so comparing the whole list also shows that no further field is
        // sent.
        QCOMPARE(body.keys(), (QStringList{"email", "password"}));
        QCOMPARE(body.value("email").toString(), kDemoEmail);
        QVERIFY(signIn[0].header("Cookie").contains("authjs.csrf-token="));
        QCOMPARE(signIn[0].header("Content-Type"), QByteArray("application/json"));

        // A plain request through the same client shows that the client itself attaches the
        // session, both as a bearer token and as a cookie under two names, ahead of the csrf
        // cookie.
        runTask(rig.client.send(HttpRequest::get("/api/auth/session")));
        const auto session = m_sim.requests("/api/auth/session").last();
        QCOMPARE(session.header("Authorization"), "Bearer " + kDemoToken.toUtf8());
        const QByteArray sessionCookie = "authjs.session-token=" + kDemoToken.toUtf8() +
                                         "; __Secure-authjs.session-token=" + kDemoToken.toUtf8();
        QVERIFY(session.header("Cookie").startsWith(sessionCookie + "; authjs.csrf-token="));
        // The token, the credential and the password have all travelled in requests or replies by
        // now, so a log line that prints them would be caught here.
        QVERIFY(!logMentions(kDemoToken));
        QVERIFY(!logMentions(kDemoCredential));
        QVERIFY(!logMentions(kDemoPassword));
    }

    // The plan is given twice and the outer planType wins: pro, not basic, in the state and in the
    // store. The numeric id 7 becomes text. As the store was empty and the reply has no token, no
    // session header is sent either.
    void topLevelPlanWinsAndAMissingTokenKeepsTheStoredOne() {
        scriptBody(
            "/api/auth/signin/mobile-credentials", 200,
            R"({"user":{"id":7,"email":"x@q.test","planType":"basic"},"planType":"pro","planName":"Pro"})");
        Rig rig(base());
        runTask(rig.auth.login("x@q.test", "whatever"));
        QCOMPARE(rig.auth.state().status, AuthStatus::Authenticated);
        QCOMPARE(rig.auth.state().user->id, QString("7"));
        QCOMPARE(rig.auth.state().user->planType, std::optional<QString>("pro"));
        QCOMPARE(rig.stored("plan_type"), std::optional<QString>("pro"));
        QCOMPARE(rig.stored("session_token"), std::nullopt);
        QVERIFY(!rig.hasSessionHeaders());
    }

    // A status of 0 lets the backend judge the password itself. The 401, 403, 429 and 502 rows get
    // fixed texts, while a 400 shows the server's own error, translated. A success without a user
    // id counts as refused credentials, and a reply of the wrong shape, such as a number for the
    // token, as unexpected.
    void loginFailuresShowTheirText_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("wrong password (401)") << "nope" << 0 << QByteArray() << kInvalidCredentials;
        QTest::newRow("403") << kDemoPassword << 403 << QByteArray() << kInvalidCredentials;
        QTest::newRow("429") << kDemoPassword << 429 << QByteArray() << kTooManyAttempts;
        QTest::newRow("502") << kDemoPassword << 502 << QByteArray(R"({"message":"x"})") << kServerError;
        QTest::newRow("400 English error translated")
            << kDemoPassword << 400 << QByteArray(R"({"error":"Invalid credentials"})")
            << "Credenciales inválidas";
        QTest::newRow("2xx without id")
            << kDemoPassword << 200 << QByteArray(R"({"user":{"email":"a@b"}})") << kInvalidCredentials;
        QTest::newRow("2xx with empty body") << kDemoPassword << 200 << QByteArray() << kInvalidCredentials;
        QTest::newRow("token of the wrong type")
            << kDemoPassword << 200 << QByteArray(R"({"user":{"id":1},"token":5})") << kUnexpected;
        QTest::newRow("non-object body") << kDemoPassword << 200 << QByteArray("[]") << kUnexpected;
    }
    void loginFailuresShowTheirText() {
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        if (status)
            scriptBody("/api/auth/signin/mobile-credentials", status, body);
        Rig rig(base());
        // The cached user is there to show that a failed sign-in does not fall back to it, unlike
        // checkAuth without a connection.
        rig.putCachedUser();
        runTask(rig.auth.login(kDemoEmail, password));
        QCOMPARE(rig.auth.state().status, AuthStatus::Unauthenticated);
        QCOMPARE(rig.auth.state().error, std::optional<QString>(text));
        QVERIFY(!rig.auth.state().user);
        QVERIFY(!logMentions(R"("user")"));
    }

    void loginWithoutNetworkOrWithinNoTimeShowsTheirText() {
        Rig refused(closedPortUrl());
        runTask(refused.auth.login(kDemoEmail, kDemoPassword));
        QCOMPARE(refused.auth.state().error, std::optional<QString>(kNoConnection));

        m_sim.script("/api/auth/signin/mobile-credentials", BackendSim::Failure::delayed(2000));
        // Both limits, 1000 and 150 ms, are below the 2000 ms delay, so the sign-in gives up
        // before the answer comes.
        Rig slow(base(),
                 SignInClient::Timings{std::chrono::milliseconds(1000), std::chrono::milliseconds(150)});
        runTask(slow.auth.login(kDemoEmail, kDemoPassword));
        QCOMPARE(slow.auth.state().error, std::optional<QString>(kTimeout));
    }

    void aFailedCsrfRequestDoesNotStopTheSignIn() {
        m_sim.script("/api/auth/csrf", BackendSim::Failure::withStatus(500));
        Rig rig(base());
        // The csrf request is a preparation step: when it fails, the sign-in request is sent all
        // the same and its answer decides.
        runTask(rig.auth.login(kDemoEmail, kDemoPassword));
        QCOMPARE(rig.auth.state().status, AuthStatus::Authenticated);
    }

    void aSignInThatFailsAfterWritingTheTokenTakesItBack() {
        Rig rig(base());
        // Sign-in writes several keys in turn, and refusing user_id makes it fail with part of
        // them stored. A token left behind could sign the user in at the next start in spite of
        // the error shown.
        rig.store.refuseWriteOf = "user_id";
        runTask(rig.auth.login(kDemoEmail, kDemoPassword));
        QCOMPARE(rig.auth.state().status, AuthStatus::Unauthenticated);
        QCOMPARE(rig.auth.state().error, std::optional<QString>(kUnexpected));
        QVERIFY(!rig.hasSessionHeaders());
        // Polled, because the removal may still be running when the login task has ended.
        QTRY_VERIFY(!rig.store.contains("session_token") && !rig.store.contains("credential_id"));
    }

    void aSecondSignInWhileLoadingIsIgnored() {
        m_sim.script("/api/auth/signin/mobile-credentials", BackendSim::Failure::delayed(300));
        Rig rig(base());
        // Started but not awaited: the 300 ms delay keeps it loading while the next two calls are
        // made. Those must return without sending anything, which the request counts at the end
        // confirm.
        auto first = rig.auth.login(kDemoEmail, kDemoPassword);
        QTRY_COMPARE(rig.auth.state().status, AuthStatus::Loading);
        runTask(rig.auth.registerAccount("Ana", kDemoEmail, "password123"));
        runTask(rig.auth.login(kDemoEmail, "other"));
        runTask(std::move(first));
        QCOMPARE(rig.auth.state().status, AuthStatus::Authenticated);
        QCOMPARE(m_sim.requests("/api/auth/signin/mobile-credentials").size(), 1);
        QVERIFY(m_sim.requests("/api/auth/signup").isEmpty());
    }

    void registerSendsTrimmedFieldsAndSignsIn() {
        Rig rig(base());
        // Name and email are trimmed, the password is not, since blanks may be part of it. A
        // referral code of blanks is left out of the body, while REF1 below is sent trimmed.
        runTask(rig.auth.registerAccount(" Ana ", " ana@q.test ", " secret-pass ", "   "));
        QCOMPARE(rig.auth.state().status, AuthStatus::Authenticated);
        QCOMPARE(rig.auth.state().user->email, QString("ana@q.test"));
        const QJsonObject body = QJsonDocument::fromJson(m_sim.requests("/api/auth/signup")[0].body).object();
        QCOMPARE(body.keys(), (QStringList{"email", "name", "password"}));
        QCOMPARE(body.value("name").toString(), QString("Ana"));
        QCOMPARE(body.value("password").toString(), QString(" secret-pass "));

        Rig second(base());
        runTask(second.auth.registerAccount("Bea", "bea@q.test", "password-2", " REF1 "));
        QCOMPARE(QJsonDocument::fromJson(m_sim.requests("/api/auth/signup").last().body)["referralCode"]
                     .toString(),
                 QString("REF1"));
    }

    // A 4xx shows the server's message and a 500 the fixed text. In the last case the account is
    // created but the sign-in that follows is refused, so the sign-in text appears.
    void registerFailuresShowTheServerTextOrTheSignInText() {
        Rig taken(base());
        runTask(taken.auth.registerAccount("Demo", kDemoEmail, "password123"));
        QCOMPARE(taken.auth.state().error, std::optional<QString>("El email ya está registrado"));

        scriptBody("/api/auth/signup", 422, R"({"message":"Password too short"})");
        Rig english(base());
        runTask(english.auth.registerAccount("Ana", "ana2@q.test", "short"));
        QCOMPARE(english.auth.state().error, std::optional<QString>("Password too short"));

        scriptBody("/api/auth/signup", 500, "oops");
        Rig broken(base());
        runTask(broken.auth.registerAccount("Ana", "ana3@q.test", "password123"));
        QCOMPARE(broken.auth.state().error, std::optional<QString>(kServerError));

        m_sim.script("/api/auth/signin/mobile-credentials", BackendSim::Failure::withStatus(401));
        Rig signInFails(base());
        runTask(signInFails.auth.registerAccount("Cris", "cris@q.test", "password123"));
        QCOMPARE(signInFails.auth.state().error, std::optional<QString>(kInvalidCredentials));
    }

    // A cancel can arrive as no account or as a failure whose text holds sign_in_canceled or
    // CANCELED; these leave no error, as the user meant to stop. Other failures show one, and so
    // does an account without an id token, since the backend is then not given anything to check.
    void googleOutcomesOfTheScriptedProvider_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("idToken");
        QTest::addColumn<QString>("error");
        const int account = int(ScriptedGoogle::Mode::Account), fail = int(ScriptedGoogle::Mode::Fail);
        QTest::newRow("closed chooser") << int(ScriptedGoogle::Mode::None) << "" << false << "";
        QTest::newRow("sign_in_canceled failure")
            << fail << "PlatformException(sign_in_canceled)" << false << "";
        QTest::newRow("CANCELED failure") << fail << "CANCELED by user" << false << "";
        QTest::newRow("other failure") << fail << "network_error" << false << kGoogleFailed;
        QTest::newRow("no id token") << account << "" << false << kNoGoogleToken;
        QTest::newRow("token the backend refuses") << account << "" << true << kInvalidCredentials;
    }
    void googleOutcomesOfTheScriptedProvider() {
        QFETCH(int, mode);
        QFETCH(QString, failure);
        QFETCH(bool, idToken);
        QFETCH(QString, error);
        Rig rig(base());
        rig.google.mode = ScriptedGoogle::Mode(mode);
        rig.google.failure = failure;
        rig.google.account = {kDemoEmail, std::nullopt,
                              idToken ? std::optional<QString>("a.b.c") : std::nullopt};
        runTask(rig.auth.loginWithGoogle());
        QCOMPARE(rig.auth.state().status, AuthStatus::Unauthenticated);
        QCOMPARE(rig.auth.state().errorText(), error);
        if (idToken) {
            const QJsonObject body =
                QJsonDocument::fromJson(m_sim.requests("/api/auth/signin/google-mobile")[0].body).object();
            // The scripted account has no name, and the request must carry it as an explicit null
            // instead of leaving the field out.
            QCOMPARE(body.keys(), (QStringList{"email", "idToken", "name"}));
            QVERIFY(body.value("name").isNull());
        }
    }

    // The browser loads the authorization page and takes its redirect to the listener, and the
    // backend then gets the resulting id token. browser and clock are declared before google, and
    // google before the rigs, so that on destruction the users go first.
    void googleSignInRunsEndToEndThroughTheLoopbackListener() {
        HttpBrowser browser;
        SystemClock clock;
        LoopbackGoogleSignIn google(
            {"desktop-client", {}, m_sim.url("/oauth/authorize"), m_sim.url("/oauth/token")}, browser, clock);
        Rig rig(base(), {}, &google);
        runTask(rig.auth.loginWithGoogle());
        QCOMPARE(rig.auth.state().status, AuthStatus::Authenticated);
        QCOMPARE(rig.auth.state().user->email, kDemoEmail);
        QCOMPARE(rig.stored("session_token"), std::optional<QString>(kDemoToken));

        // The same google object serves a second run. The state ties a redirect to the sign-in
        // that asked for it, so one with a different state has to end as a failure and not as a
        // cancel.
        browser.forgeState = true;
        Rig forged(base(), {}, &google);
        runTask(forged.auth.loginWithGoogle());
        QCOMPARE(forged.auth.state().status, AuthStatus::Unauthenticated);
        QCOMPARE(forged.auth.state().error, std::optional<QString>(kGoogleFailed));
    }

    // With no client id the sign-in ends like a closed chooser: no error is shown, and the
    // authorization page is not requested.
    void googleWithoutClientIdIsACancel() {
        HttpBrowser browser;
        SystemClock clock;
        LoopbackGoogleSignIn google({QString(), {}, m_sim.url("/oauth/authorize"), m_sim.url("/oauth/token")},
                                    browser, clock);
        Rig rig(base(), {}, &google);
        runTask(rig.auth.loginWithGoogle());
        QCOMPARE(rig.auth.state().status, AuthStatus::Unauthenticated);
        QVERIFY(!rig.auth.state().error);
        QVERIFY(m_sim.requests("/oauth/authorize").isEmpty());
    }

    void logoutForgetsEverythingEvenWithTheBackendDown() {
        m_sim.control("POST", "/__control/auth", QJsonObject{{"requireCsrf", true}});
        Rig rig(base());
        runTask(rig.auth.login(kDemoEmail, kDemoPassword));
        // Makes sure there are cookies to forget, or the zero below would prove nothing.
        QVERIFY(rig.client.cookies().size() > 0);
        m_sim.script("/api/auth/signout", BackendSim::Failure::dropped());
        QSignalSpy signedOut(&rig.auth, &AuthNotifier::signedOut);
        runTask(rig.auth.logout());
        QCOMPARE(signedOut.count(), 1);
        QCOMPARE(rig.auth.state(), (AuthState{AuthStatus::Unauthenticated, std::nullopt, std::nullopt}));
        for (const QString &key : kStoredKeys)
            QVERIFY2(!rig.store.contains(key), qPrintable(key));
        QVERIFY(!rig.hasSessionHeaders());
        QCOMPARE(rig.client.cookies().size(), 0);
        QCOMPARE(rig.linksCleared, 1);

        // State and store can look empty while the client still adds old headers, so a real
        // request is sent and its headers are read on the backend.
        runTask(rig.client.send(HttpRequest::get("/api/auth/csrf")));
        QVERIFY(!m_sim.requests("/api/auth/csrf").last().hasHeader("Cookie"));
        QVERIFY(!m_sim.requests("/api/auth/csrf").last().hasHeader("Authorization"));
    }

    void logoutRevokesTheSessionOnTheServer() {
        Rig rig(base());
        runTask(rig.auth.login(kDemoEmail, kDemoPassword));
        runTask(rig.auth.logout());
        // The signout request has to go out before the session headers are cleared, as the bearer
        // token tells the backend which session to end.
        QCOMPARE(m_sim.requests("/api/auth/signout").last().header("Authorization"),
                 "Bearer " + kDemoToken.toUtf8());
        QCOMPARE(QJsonDocument::fromJson(m_sim.requests("/api/auth/signout").last().body).object(),
                 (QJsonObject{{"json", true}}));
        // A new rig has none of the first one's state. Given the old token by hand, it is turned
        // away, which shows that the session ended on the server and not just locally.
        Rig again(base());
        again.put("session_token", kDemoToken);
        runTask(again.auth.checkAuth());
        QCOMPARE(again.auth.state().status, AuthStatus::Unauthenticated);
    }

    // The outcome is a plain bool and the state is left alone, so a form can show the result while
    // the notifier keeps its status. An address the backend does not know gives false.
    void forgotPasswordAnswersWithoutTouchingTheState() {
        Rig rig(base());
        const AuthState before = rig.auth.state();
        QVERIFY(runTask(rig.auth.forgotPassword(" " + kDemoEmail)));
        QCOMPARE(
            QJsonDocument::fromJson(m_sim.requests("/api/auth/forgot-password")[0].body)["email"].toString(),
            kDemoEmail);
        QVERIFY(!runTask(rig.auth.forgotPassword("nobody@q.test")));
        QCOMPARE(rig.auth.state(), before);
    }
};

QTEST_GUILESS_MAIN(TstAuthNotifier)
#include "tst_auth_notifier.moc"
