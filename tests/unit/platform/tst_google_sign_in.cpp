// The desktop Google sign-in, run for real against the stand-in's fake OAuth endpoints: the
// "browser" is an HTTP client that fetches the authorization URL and delivers its redirect to the
// loopback listener.

#include "core/async/manual_clock.h"
#include "platform/google/authorization_browser.h"
#include "platform/google/loopback_google_sign_in.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QtTest>

#include <functional>

namespace {

// open() returns at once and the two requests run on the event loop, first the authorization page
// and then the listener. The handlers capture this, so the browser must outlive them.
class HttpBrowser : public AuthorizationBrowser {
public:
    // Rewrites the redirect the authorization page answers before it reaches the listener.
    std::function<QUrl(QUrl)> tamper;
    // False plays a user who never finishes in the browser: open still reports success, but no
    // redirect follows.
    bool followRedirect = true;
    int opened = 0;
    QUrl lastUrl;
    // Stays 0 until the listener has answered the redirect.
    int callbackStatus = 0;

    bool open(const QUrl &url) override {
        ++opened;
        lastUrl = url;
        if (!followRedirect)
            return true;
        QNetworkRequest request(url);
        // Qt 6 follows redirects by default; the listener would then be reached before tamper
        // could change the address.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = m_nam.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            reply->deleteLater();
            // Resolving against the page's own address makes a relative Location work as well.
            QUrl location = reply->url().resolved(reply->header(QNetworkRequest::LocationHeader).toUrl());
            if (tamper)
                location = tamper(location);
            QNetworkReply *back = m_nam.get(QNetworkRequest(location));
            QObject::connect(back, &QNetworkReply::finished, back, [this, back] {
                callbackStatus = back->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                back->deleteLater();
            });
        });
        return true;
    }

private:
    QNetworkAccessManager m_nam;
};

} // namespace

class TstGoogleSignIn : public QObject {
    Q_OBJECT

    BackendSim m_sim;
    // Called inside the tests, after initTestCase has started the simulator whose addresses it
    // uses.
    LoopbackGoogleSignIn::Settings settings(const QString &clientId = QStringLiteral("desktop-client")) {
        return {clientId, QString(), m_sim.url("/oauth/authorize"), m_sim.url("/oauth/token")};
    }

private slots:
    void initTestCase() { QVERIFY(m_sim.start()); }
    // Runs before each test; the checks on the number of token requests rely on starting from
    // none.
    void init() { m_sim.reset(); }

    void signInReturnsTheAccountOfTheIssuedIdToken() {
        ManualClock clock;
        HttpBrowser browser;
        LoopbackGoogleSignIn google(settings(), browser, clock);
        const auto account = runTask(google.signIn());
        QVERIFY(account.has_value());
        QCOMPARE(account->email, QString("demo@qorvane.test"));
        QCOMPARE(account->displayName, std::optional<QString>("Demo Qorvane"));
        // Two dots mean three parts, the shape of a signed JWT.
        QVERIFY(account->idToken && account->idToken->count('.') == 2);
        // The page the browser shows after the redirect may arrive after the sign-in has ended.
        QTRY_COMPARE(browser.callbackStatus, 200);

        const QUrlQuery query(browser.lastUrl);
        QCOMPARE(query.queryItemValue("code_challenge_method"), QString("S256"));
        QCOMPARE(query.queryItemValue("scope", QUrl::FullyDecoded), QString("openid email profile"));
        QCOMPARE(query.queryItemValue("prompt"), QString("select_account"));
        QVERIFY(query.queryItemValue("state").size() >= 16);
        // The address is percent-encoded inside the query and has to be decoded before it can be
        // parsed as a URL.
        const QUrl redirect(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        QCOMPARE(redirect.host(), QString("127.0.0.1"));
        // The stand-in checked the verifier against the challenge; the exchange sent one.
        const auto exchanges = m_sim.requests("/oauth/token");
        QCOMPARE(exchanges.size(), 1);
        // The body is form-encoded, so it can be read like a URL query.
        QVERIFY(QUrlQuery(QString::fromLatin1(exchanges[0].body)).hasQueryItem("code_verifier"));
    }

    void redirectWithAnotherStateIsRejectedBeforeAnyCodeExchange() {
        ManualClock clock;
        HttpBrowser browser;
        browser.tamper = [](QUrl url) {
            QUrlQuery q(url);
            // The real state is removed first, so the listener sees just the forged value and not
            // two.
            q.removeAllQueryItems("state");
            q.addQueryItem("state", "forged");
            url.setQuery(q);
            return url;
        };
        LoopbackGoogleSignIn google(settings(), browser, clock);
        // A wrong state is an error and throws, unlike a denial, a cancel or a timeout, which end
        // with no account.
        QVERIFY_THROWS_EXCEPTION(GoogleSignInError, runTask(google.signIn()));
        QVERIFY(m_sim.requests("/oauth/token").isEmpty());
        // The sign-in has already failed by now; the browser's 400 may still be on its way.
        QTRY_COMPARE(browser.callbackStatus, 400);
    }

    void deniedAuthorizationEndsWithoutAccount() {
        // Makes the authorization endpoint answer with a denial instead of a code.
        m_sim.control("POST", "/__control/auth", QJsonObject{{"googleDeny", true}});
        ManualClock clock;
        HttpBrowser browser;
        LoopbackGoogleSignIn google(settings(), browser, clock);
        QCOMPARE(runTask(google.signIn()), std::nullopt);
        QVERIFY(m_sim.requests("/oauth/token").isEmpty());
    }

    void noClientIdEndsWithoutAccountAndOpensNothing() {
        ManualClock clock;
        HttpBrowser browser;
        LoopbackGoogleSignIn google(settings(QString()), browser, clock);
        QCOMPARE(runTask(google.signIn()), std::nullopt);
        // The client id is checked before the browser is opened.
        QCOMPARE(browser.opened, 0);
    }

    void unansweredBrowserEndsWithoutAccountAtTheTimeLimit() {
        ManualClock clock;
        HttpBrowser browser;
        browser.followRedirect = false;
        LoopbackGoogleSignIn google(settings(), browser, clock,
                                    {std::chrono::minutes(3), std::chrono::seconds(15)});
        // The 20 ms are real time and let signIn open the browser and start waiting. Time advanced
        // before that wait began would not count towards its three minutes.
        QTimer::singleShot(20, [&] { clock.advance(std::chrono::minutes(3)); });
        QCOMPARE(runTask(google.signIn()), std::nullopt);
        QCOMPARE(browser.opened, 1);
    }

    void cancelEndsTheWaitingSignIn() {
        ManualClock clock;
        HttpBrowser browser;
        browser.followRedirect = false;
        LoopbackGoogleSignIn google(settings(), browser, clock);
        // The manual clock stands still here, so the time limit cannot be what ends the sign-in.
        // The cancel comes from the event loop while runTask waits.
        QTimer::singleShot(20, [&] { google.cancel(); });
        QCOMPARE(runTask(google.signIn()), std::nullopt);
    }

    void challengeIsTheBase64UrlSha256OfTheVerifier() {
        // The example pair of the PKCE standard.
        QCOMPARE(LoopbackGoogleSignIn::challengeFor("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
                 QString("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
        const QString verifier = LoopbackGoogleSignIn::makeVerifier();
        // 43 is the shortest verifier PKCE allows, and the length of 32 bytes in base64url without
        // padding: 256 bits at 6 per character, rounded up.
        QVERIFY(verifier.size() >= 43);
        // A verifier must be new for each sign-in, so two calls may not agree.
        QVERIFY(verifier != LoopbackGoogleSignIn::makeVerifier());
    }
};

// The browser is an HTTP client, so an event loop without a GUI is enough.
QTEST_GUILESS_MAIN(TstGoogleSignIn)
#include "tst_google_sign_in.moc"
