// The account's detail notifiers (two-factor, sessions, history, usage statistics) as the scope
// wires them to the real sign-in: signing out empties every one of them, the next person starts
// from nothing (history and statistics load theirs at once), and a reply still on the way for the
// previous person changes nothing when it ends.

#include "core/async/manual_clock.h"
#include "core/scope/app_scope.h"
#include "data/services/memory_secure_store.h"
#include "data/services/sign_in_client.h"
#include "features/account/providers/connection_history_notifier.h"
#include "features/account/providers/sessions_notifier.h"
#include "features/account/providers/two_factor_notifier.h"
#include "features/account/providers/usage_stats_notifier.h"
#include "features/auth/providers/auth_notifier.h"
#include "platform/google/google_sign_in.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

const QString kDemoPassword = QStringLiteral("qorvane-demo-2026");
const QString kSetup = QStringLiteral("/api/auth/2fa/setup");
const QString kSessions = QStringLiteral("/api/dashboard/sessions");
const QString kHistory = QStringLiteral("/api/dashboard/connections");
const QString kStats = QStringLiteral("/api/dashboard/stats");

class NoGoogle : public GoogleSignIn {
public:
    QCoro::Task<std::optional<GoogleAccount>> signIn() override { co_return std::nullopt; }
    void cancel() override {}
};

// The reply starts (status and headers) and then stays silent until the client's limit ends it.
BackendSim::Failure silentAfterHeaders() {
    BackendSim::Failure f;
    f.stallAfter = 0;
    return f;
}

} // namespace

class TstAccountDetailsFollowSignIn : public QObject {
    Q_OBJECT

    BackendSim m_sim;

    // The real scope over the stand-in, on a manual clock: requests end on their own, and only
    // the client's time limits wait for the clock.
    struct Fixture {
        ManualClock clock;
        AppScope scope;

        explicit Fixture(const QUrl &base) {
            scope.override<Clock>(&clock);
            scope.override<SecureStore>(std::make_unique<MemorySecureStore>());
            scope.override<SignInClient>(
                std::make_unique<SignInClient>(clock, scope.get<SecureStore>(), base));
            scope.override<GoogleSignIn>(std::make_unique<NoGoogle>());
        }
        AuthNotifier &auth() { return scope.get<AuthNotifier>(); }
        TwoFactorNotifier &twoFactor() { return scope.get<TwoFactorNotifier>(); }
        SessionsNotifier &sessions() { return scope.get<SessionsNotifier>(); }
        ConnectionHistoryNotifier &history() { return scope.get<ConnectionHistoryNotifier>(); }
        UsageStatsNotifier &stats() { return scope.get<UsageStatsNotifier>(); }

        void signInAsDemo() {
            runTask(auth().login(QStringLiteral("demo@qorvane.test"), kDemoPassword));
            QCOMPARE(auth().state().status, AuthStatus::Authenticated);
        }
        // Fills every notifier with the demo person's data.
        void loadEverything() {
            runTask(twoFactor().setup());
            QCOMPARE(twoFactor().state().status, TwoFactorStatus::SetupReady);
            QVERIFY(!twoFactor().secret().isEmpty());
            runTask(sessions().fetchSessions());
            QCOMPARE(sessions().state().sessions.size(), 4);
            QTRY_COMPARE(history().state().entries.size(), ConnectionHistoryNotifier::kPerPage);
            QTRY_VERIFY(stats().hasStats());
            runTask(stats().fetchStats(StatsPeriod::Month));
            QCOMPARE(stats().state().statsPeriod, StatsPeriod::Month);
        }
        void expectAllEmpty() {
            QCOMPARE(twoFactor().state(), TwoFactorState{});
            QCOMPARE(sessions().state(), SessionsState{});
            QCOMPARE(history().state(), ConnectionHistoryState{});
            QCOMPARE(stats().state(), UsageStatsState{});
        }
    };

private slots:
    void initTestCase() { QVERIFY(m_sim.start()); }
    void init() { m_sim.reset(); }

    void signingOutEmptiesEveryDetailAndTheNextPersonStartsAfresh() {
        Fixture f(m_sim.baseUrl());
        f.signInAsDemo();
        f.loadEverything();
        if (QTest::currentTestFailed())
            return;
        const qsizetype historyReads = m_sim.requests(kHistory).size();
        const qsizetype statsReads = m_sim.requests(kStats).size();

        runTask(f.auth().logout());
        QCOMPARE(f.auth().state().status, AuthStatus::Unauthenticated);
        f.expectAllEmpty();
        // Nobody signed in: nothing is asked for.
        QCOMPARE(m_sim.requests(kHistory).size(), historyReads);
        QCOMPARE(m_sim.requests(kStats).size(), statsReads);

        runTask(f.auth().registerAccount(QStringLiteral("Otra Persona"), QStringLiteral("otra@mail.test"),
                                         QStringLiteral("otra-pass-123")));
        QCOMPARE(f.auth().state().status, AuthStatus::Authenticated);
        // The pages the new person has not opened stay empty; history and statistics load theirs,
        // the statistics from the first period again.
        QCOMPARE(f.twoFactor().state(), TwoFactorState{});
        QCOMPARE(f.sessions().state(), SessionsState{});
        QTRY_COMPARE(f.history().state().entries.size(), ConnectionHistoryNotifier::kPerPage);
        QTRY_VERIFY(f.stats().hasStats());
        QCOMPARE(f.stats().state().statsPeriod, StatsPeriod::Week);
        QCOMPARE(m_sim.requests(kHistory).size(), historyReads + 1);
        QCOMPARE(m_sim.requests(kStats).size(), statsReads + 1);
        const BackendSim::Request last = m_sim.requests(kStats).last();
        QCOMPARE(last.query, QStringLiteral("period=week"));
        QVERIFY(last.header("Authorization") != m_sim.requests(kStats).first().header("Authorization"));
    }

    void aReplyForThePreviousPersonChangesNothing() {
        Fixture f(m_sim.baseUrl());
        f.signInAsDemo();
        f.loadEverything();
        if (QTest::currentTestFailed())
            return;

        for (const QString &path : {kSetup, kSessions, kHistory, kStats})
            m_sim.script(path, silentAfterHeaders());
        const qsizetype before = m_sim.requests().size();
        auto setup = f.twoFactor().setup();
        auto sessions = f.sessions().fetchSessions();
        auto history = f.history().fetchHistory();
        auto stats = f.stats().fetchStats(StatsPeriod::ThreeMonths);
        QVERIFY(QTest::qWaitFor([&] { return m_sim.requests().size() >= before + 4; }, 5000));

        runTask(f.auth().logout());
        f.expectAllEmpty();
        // The four silent replies run out of time: without the change of person each would
        // leave its error behind.
        f.clock.advance(60s);
        runTask(std::move(setup));
        runTask(std::move(sessions));
        runTask(std::move(history));
        runTask(std::move(stats));
        f.expectAllEmpty();
    }
};

QTEST_GUILESS_MAIN(TstAccountDetailsFollowSignIn)
#include "tst_account_details_follow_sign_in.moc"
