/*
 * Checks how the app turns a location or link into a page. The route table, the redirect rules and
 * the deep link parser are called directly with data rows, where an empty expected string means no
 * result. The Router tests then combine them over a page stack: makeRouter() gives a Router that
 * reads m_phase and m_onboardingDue through callbacks, and a test changes those fields and then
 * navigates or calls refresh(). Where the kind of change matters, a QSignalSpy on navigated sees
 * the kind as argument 0 and the page as a map in argument 1.
 */
#include "frame/router/deep_link.h"
#include "frame/router/redirect.h"
#include "frame/router/route_table.h"
#include "frame/router/router.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(SignInPhase)

class TestRouter : public QObject {
    Q_OBJECT
private:
    SignInPhase m_phase = SignInPhase::Checking;
    bool m_onboardingDue = false;

    // The callbacks capture this and read the fields at each call, so a test may change m_phase
    // after the Router exists. The Router gets no notice of such a change.
    std::unique_ptr<Router> makeRouter() {
        return std::make_unique<Router>(
            Router::Deps{[this] { return m_phase; }, [this] { return m_onboardingDue; }});
    }

private slots:
    // QTest runs this before each test function and each data row. They share one TestRouter
    // object, so without the reset a phase set by one test would leak into the next.
    void init() {
        m_phase = SignInPhase::Checking;
        m_onboardingDue = false;
    }

    // /support/new fits both a fixed route and /support/:id, and the fixed one must win. An
    // escaped space is decoded into the id, while a raw slash splits segments, so /support/a/b is
    // too long for /support/:id and matches nothing.
    void matching_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("screen"); // empty = not found
        QTest::addColumn<bool>("inShell");
        QTest::addColumn<QString>("id");
        QTest::newRow("splash") << "/"
                                << "SplashScreen" << false << "";
        QTest::newRow("new ticket before detail") << "/support/new"
                                                  << "CreateTicketScreen" << false << "";
        QTest::newRow("ticket detail") << "/support/abc"
                                       << "TicketDetailScreen" << false << "abc";
        QTest::newRow("ticket id decoded") << "/support/a%20b"
                                           << "TicketDetailScreen" << false << "a b";
        QTest::newRow("two segments not found") << "/support/a/b"
                                                << "" << false << "";
        QTest::newRow("dns is top-level") << "/settings/dns"
                                          << "DnsScreen" << false << "";
        QTest::newRow("map is top-level") << "/servers/map"
                                          << "ServerMapScreen" << false << "";
        QTest::newRow("settings in shell") << "/settings"
                                           << "SettingsScreen" << true << "";
        QTest::newRow("query ignored") << "/servers?x=1#y"
                                       << "ServerListScreen" << true << "";
        QTest::newRow("unknown") << "/nowhere"
                                 << "" << false << "";
        QTest::newRow("not a path") << "servers"
                                    << "" << false << "";
    }
    void matching() {
        QFETCH(QString, location);
        QFETCH(QString, screen);
        QFETCH(bool, inShell);
        QFETCH(QString, id);
        const std::optional<RouteMatch> match = RouteTable::match(location);
        // An empty screen cell marks a not-found row, so both sides are false there. The return
        // below ends such a row before match is dereferenced.
        QCOMPARE(match.has_value(), !screen.isEmpty());
        if (!match)
            return;
        QCOMPARE(match->route.screen, screen);
        QCOMPARE(match->route.inShell, inShell);
        QCOMPARE(match->params.value(QStringLiteral("id")).toString(), id);
    }

    // Pins the size of the table: 6 shell pages and 31 others make 37 entries. Adding or removing
    // a route means changing these numbers, and moving a page into or out of the shell shifts
    // both.
    void tableHas30TopLevelRoutesAndSixShellPages() {
        int shell = 0;
        for (const RouteEntry &entry : RouteTable::entries())
            shell += entry.inShell ? 1 : 0;
        QCOMPARE(shell, 6);
        QCOMPARE(RouteTable::entries().size() - shell, 31); // 30 + the splash
    }

    // Signed out, protected and unknown locations lead to /welcome. Signed in, a public page leads
    // to /home, or to /onboarding/vpn-permission when onboarding is due. While Checking, the
    // sign-in rules move nothing.
    void redirect_data() {
        QTest::addColumn<SignInPhase>("phase");
        QTest::addColumn<bool>("onboardingDue");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("target"); // empty = none
        const auto out = SignInPhase::SignedOut, in = SignInPhase::SignedIn, checking = SignInPhase::Checking;
        QTest::newRow("checking shows anything") << checking << false << "/servers"
                                                 << "";
        QTest::newRow("checking leaves splash") << checking << false << "/"
                                                << "";
        QTest::newRow("out on public") << out << false << "/login"
                                       << "";
        QTest::newRow("out on allowed") << out << false << "/account/2fa-verify"
                                        << "";
        // This onboarding step is open when signed out while /onboarding itself is not, so the
        // rule cannot be a plain prefix test.
        QTest::newRow("out on onboarding step") << out << false << "/onboarding/auto-connect"
                                                << "";
        QTest::newRow("out on servers") << out << false << "/servers"
                                        << "/welcome";
        QTest::newRow("out on intro") << out << false << "/onboarding"
                                      << "/welcome";
        QTest::newRow("out on splash") << out << false << "/"
                                       << "/welcome";
        QTest::newRow("out on unknown") << out << false << "/nowhere"
                                        << "/welcome";
        QTest::newRow("in on public") << in << false << "/login"
                                      << "/home";
        QTest::newRow("in on public, onboarding due") << in << true << "/welcome"
                                                      << "/onboarding/vpn-permission";
        QTest::newRow("in on allowed") << in << true << "/account/2fa-verify"
                                       << "";
        QTest::newRow("in on splash") << in << false << "/"
                                      << "";
        QTest::newRow("in on shell page") << in << false << "/account"
                                          << "";
        QTest::newRow("scheme before sign-in rules") << checking << false << "qorvane://settings/dns"
                                                     << "/settings/dns";
        // A custom-scheme link yields its path as the target even when signed out. That path,
        // /servers, would itself lead to /welcome, so the caller has to ask again with the new
        // location.
        QTest::newRow("scheme drops query") << out << false << "qorvane://servers?x=1#f"
                                            << "/servers";
    }
    void redirect() {
        QFETCH(SignInPhase, phase);
        QFETCH(bool, onboardingDue);
        QFETCH(QString, location);
        QFETCH(QString, target);
        QCOMPARE(Redirect::target(location, phase, onboardingDue).value_or(QString()), target);
    }

    // With the custom scheme, the host is the first path segment: host settings with path /dns
    // gives /settings/dns. With https, the host must be the given web host in any letter case, and
    // an empty path stands for /home.
    void deepLinks_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("path"); // empty = none
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("unparsable") << "qorvane://ser vers"
                                    << "";
        QTest::newRow("other scheme") << "http://app.qorvane.test/account"
                                      << "";
        QTest::newRow("other host") << "https://evil.test/account"
                                    << "";
        QTest::newRow("scheme host") << "qorvane://servers"
                                     << "/servers";
        QTest::newRow("scheme host path, query, fragment") << "qorvane://settings/dns?x#y"
                                                           << "/settings/dns";
        QTest::newRow("web host empty path") << "https://app.qorvane.test"
                                             << "/home";
        QTest::newRow("web host path") << "https://app.qorvane.test/account"
                                       << "/account";
        QTest::newRow("web host any case") << "https://APP.qorvane.test/account/referral"
                                           << "/account/referral";
    }
    void deepLinks() {
        QFETCH(QString, link);
        QFETCH(QString, path);
        QCOMPARE(DeepLink::toPath(link, QStringLiteral("app.qorvane.test")).value_or(QString()), path);
    }

    // fromArguments() returns the link text unchanged, or an empty string when there is none. The
    // first argument is the program's own name and is skipped even if it looks like a link.
    void linkOnTheCommandLine() {
        QCOMPARE(DeepLink::fromArguments({QStringLiteral("qorvane"), QStringLiteral("qorvane://servers")}),
                 QStringLiteral("qorvane://servers"));
        QCOMPARE(DeepLink::fromArguments({QStringLiteral("qorvane"), QStringLiteral("--x")}), QString());
        QCOMPARE(DeepLink::fromArguments({QStringLiteral("qorvane://servers")}), QString()); // argv[0]
    }

    void startsAtSplashWhileChecking() {
        auto router = makeRouter();
        QCOMPARE(router->location(), QStringLiteral("/"));
        QCOMPARE(router->depth(), 1);
    }

    // Depth by call: go gives 1, push 2, pop 1, the second pop changes nothing, push gives 2, and
    // go drops the whole stack back to 1. Six calls therefore make five signals.
    void goReplacesAndPushStacks() {
        m_phase = SignInPhase::SignedIn;
        auto router = makeRouter();
        QSignalSpy spy(router.get(), &Router::navigated);
        router->go(QStringLiteral("/home"));
        router->push(QStringLiteral("/settings/dns"));
        QCOMPARE(router->depth(), 2);
        QCOMPARE(router->location(), QStringLiteral("/settings/dns"));
        router->pop();
        QCOMPARE(router->location(), QStringLiteral("/home"));
        router->pop(); // the last page stays
        QCOMPARE(router->depth(), 1);
        router->push(QStringLiteral("/support/new"));
        router->go(QStringLiteral("/servers"));
        QCOMPARE(router->depth(), 1);
        QCOMPARE(spy.count(), 5);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("replace"));
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("push"));
        QCOMPARE(spy.at(2).at(0).toString(), QStringLiteral("pop"));
        QCOMPARE(spy.at(3).at(0).toString(), QStringLiteral("push"));
        QCOMPARE(spy.at(4).at(0).toString(), QStringLiteral("replace"));
    }

    // A ticket is opened by its route and id: an id that reads like a fixed segment ("new") or
    // holds a slash still opens that ticket, with the id arriving decoded.
    void pushRouteOpensTheNamedRoute_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("location");
        QTest::newRow("plain") << "tk-1001"
                               << "/support/tk-1001";
        QTest::newRow("new") << "new"
                             << "/support/new";
        QTest::newRow("slash and space") << "a/b c"
                                         << "/support/a%2Fb%20c";
    }
    // pushRoute() takes a route pattern, not a path. For the id new the location is /support/new,
    // which the route table would match to CreateTicketScreen; the screen check below proves that
    // the pattern decides.
    void pushRouteOpensTheNamedRoute() {
        QFETCH(QString, id);
        QFETCH(QString, location);
        m_phase = SignInPhase::SignedIn;
        auto router = makeRouter();
        router->go(QStringLiteral("/support"));
        QSignalSpy spy(router.get(), &Router::navigated);
        router->pushRoute(QStringLiteral("/support/:id"), {{QStringLiteral("id"), id}});
        QCOMPARE(router->depth(), 2);
        QCOMPARE(router->location(), location);
        QCOMPARE(spy.count(), 1);
        const QVariantMap page = spy.at(0).at(1).toMap();
        QCOMPARE(page.value(QStringLiteral("screen")).toString(), QStringLiteral("TicketDetailScreen"));
        QCOMPARE(page.value(QStringLiteral("params")).toMap().value(QStringLiteral("id")).toString(), id);

        router->pushRoute(QStringLiteral("/support/:id"), {}); // no id: nowhere to go
        // A pattern that is not in the table leaves the stack alone, where go() with an unknown
        // path would show the not-found page.
        router->pushRoute(QStringLiteral("/nowhere/:id"), {{QStringLiteral("id"), id}});
        QCOMPARE(router->depth(), 2);
    }

    // Opening by pattern still passes the redirect rules, so a signed-out user stays on /welcome.
    void pushRouteIsRedirected() {
        m_phase = SignInPhase::SignedOut;
        auto router = makeRouter();
        router->go(QStringLiteral("/welcome"));
        router->pushRoute(QStringLiteral("/support/:id"), {{QStringLiteral("id"), QStringLiteral("new")}});
        QCOMPARE(router->location(), QStringLiteral("/welcome"));
    }

    // Shell pages share one stack entry. Going from /home to /settings reports shell instead of
    // replace, and even push() to another shell page keeps the depth at 1.
    void shellPagesSwitchInsideTheShell() {
        m_phase = SignInPhase::SignedIn;
        auto router = makeRouter();
        router->go(QStringLiteral("/home"));
        QSignalSpy spy(router.get(), &Router::navigated);
        router->go(QStringLiteral("/settings"));
        router->push(QStringLiteral("/account"));
        QCOMPARE(router->depth(), 1);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("shell"));
        QCOMPARE(spy.at(1).at(1).toMap().value(QStringLiteral("screen")).toString(),
                 QStringLiteral("AccountScreen"));
    }

    void navigationIsRedirected() {
        m_phase = SignInPhase::SignedOut;
        auto router = makeRouter();
        router->go(QStringLiteral("/servers"));
        QCOMPARE(router->location(), QStringLiteral("/welcome"));
        router->push(QStringLiteral("/account/2fa-verify"));
        QCOMPARE(router->location(), QStringLiteral("/account/2fa-verify"));
        // Two redirects follow each other: the link becomes /settings/dns, and that, signed out,
        // becomes /welcome.
        router->go(QStringLiteral("qorvane://settings/dns"));
        QCOMPARE(router->location(), QStringLiteral("/welcome"));
    }

    void signOutOnAccountGoesToWelcome() {
        m_phase = SignInPhase::SignedIn;
        auto router = makeRouter();
        router->go(QStringLiteral("/account"));
        m_phase = SignInPhase::SignedOut;
        router->refresh();
        QCOMPARE(router->location(), QStringLiteral("/welcome"));
    }

    void signInOnLoginGoesHomeOrToOnboarding() {
        m_phase = SignInPhase::SignedOut;
        auto router = makeRouter();
        router->go(QStringLiteral("/login"));
        m_phase = SignInPhase::SignedIn;
        router->refresh();
        QCOMPARE(router->location(), QStringLiteral("/home"));

        // Sets up the second case. The sign-in redirect applies to a public page, so the Router
        // has to stand on /login again before the phase changes.
        m_phase = SignInPhase::SignedOut;
        router->refresh();
        router->go(QStringLiteral("/login"));
        m_onboardingDue = true;
        m_phase = SignInPhase::SignedIn;
        router->refresh();
        QCOMPARE(router->location(), QStringLiteral("/onboarding/vpn-permission"));
    }

    // While Checking, /servers is shown although nobody is signed in yet; refresh() applies the
    // rule once the phase is known.
    void checkingEndingSignedOutReplacesAProtectedPage() {
        auto router = makeRouter();
        router->go(QStringLiteral("/servers"));
        QCOMPARE(router->location(), QStringLiteral("/servers"));
        m_phase = SignInPhase::SignedOut;
        router->refresh();
        QCOMPARE(router->location(), QStringLiteral("/welcome"));
    }

    // An unknown path is kept as the location and reported with found set to false. The phase must
    // be SignedIn, since a signed-out user would be sent to /welcome instead.
    void unknownPathShowsTheNotFoundPage() {
        m_phase = SignInPhase::SignedIn;
        auto router = makeRouter();
        QSignalSpy spy(router.get(), &Router::navigated);
        router->go(QStringLiteral("/no/such/page"));
        QCOMPARE(router->location(), QStringLiteral("/no/such/page"));
        QVERIFY(!router->currentMatch());
        QCOMPARE(spy.at(0).at(1).toMap().value(QStringLiteral("found")).toBool(), false);
    }

    // A link opened on the splash is held: the location stays at / until leaveSplash(), where the
    // link takes the place of the given target. After that, openLink() navigates at once.
    void linkWaitsForTheSplash() {
        auto router = makeRouter();
        router->openLink(QStringLiteral("/servers"));
        QCOMPARE(router->location(), QStringLiteral("/"));
        m_phase = SignInPhase::SignedIn;
        router->leaveSplash(QStringLiteral("/home"));
        QCOMPARE(router->location(), QStringLiteral("/servers"));
        router->openLink(QStringLiteral("/account"));
        QCOMPARE(router->location(), QStringLiteral("/account"));
    }

    // The held link meets the redirect rules of the phase at the time of leaving, so
    // /account/referral does not open for a signed-out user.
    void linkAfterSignedOutSplashStillMeetsTheRedirect() {
        auto router = makeRouter();
        router->openLink(QStringLiteral("/account/referral"));
        m_phase = SignInPhase::SignedOut;
        router->leaveSplash(QStringLiteral("/welcome"));
        QCOMPARE(router->location(), QStringLiteral("/welcome"));
    }
};

// No test needs a window, so a QCoreApplication is enough. The .moc include is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRouter)
#include "tst_router.moc"
