/*
 * Runs AutoConnectNotifier through its whole sequence on a clock that moves only when told, so
 * each limit can be checked to the millisecond. Fixture joins a fake catalogue and connection to a
 * real preference store and OnboardingNotifier, and records navigations. With the default attempt
 * of 3 s, Connecting starts at 1 s, the attempt ends at 4 s, Verifying follows at 5.5 s, Done at 6
 * s and the move to /home at 8 s. Tests open the step, advance the clock, and read the step, flags
 * and navigations.
 */
#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "features/onboarding/providers/auto_connect_notifier.h"
#include "features/onboarding/providers/auto_connect_services.h"
#include "features/onboarding/providers/onboarding_notifier.h"
#include "support/test_support.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using Step = AutoConnectStep;

namespace {

// The catalogue and the connection as the step sees them. A connect takes `attemptTime` on the
// clock and ends in `outcome`; like the real one it does nothing while an attempt or a
// disconnection is under way.
class FakeCatalogueConnection : public AutoConnectServices {
public:
    explicit FakeCatalogueConnection(ManualClock &clock) : m_clock(clock) {}

    QList<ServerModel> servers;
    std::chrono::milliseconds attemptTime = 3s;
    // Read only when the attempt's time is up, so a test may set it at any moment before that.
    VpnConnectionState outcome = VpnConnectionState::Connected;
    int refreshes = 0;
    // Raised before `connect()` looks at the state, so a call that did nothing is counted as well.
    int connects = 0;
    QList<VpnProtocol> protocols;

    QCoro::Task<> refreshServers() override {
        ++refreshes;
        co_return;
    }
    QCoro::Task<std::optional<ServerModel>> selectBestServer() override {
        if (servers.isEmpty())
            co_return std::nullopt;
        // The first entry counts as the best, so the order of `servers` decides the choice.
        co_return servers.first();
    }
    // The server is taken by value, so the coroutine keeps its own copy across the wait and does
    // not depend on the caller's object.
    QCoro::Task<> connect(ServerModel server, VpnProtocol protocol) override {
        Q_UNUSED(server);
        ++connects;
        protocols << protocol;
        // Returns at once with the state untouched. The caller's await is then over while the
        // connection still says Connecting, the case the notifier has to tell from a finished
        // attempt.
        if (m_state == VpnConnectionState::Connecting || m_state == VpnConnectionState::Disconnecting)
            co_return;
        drive(VpnConnectionState::Connecting);
        co_await m_clock.sleepFor(attemptTime);
        drive(outcome);
    }
    VpnConnectionState connectionState() const override { return m_state; }

    // Plays the other side: the state changes as if another attempt or the tray moved it.
    void drive(VpnConnectionState state) {
        // The state is set before the signal goes out, so a slot that asks `connectionState()`
        // already gets the new value.
        m_state = state;
        emit connectionStateChanged();
    }

private:
    ManualClock &m_clock;
    VpnConnectionState m_state = VpnConnectionState::Disconnected;
};

ServerModel server(const QString &id) {
    return ServerModel::fromJson(QJsonObject{{"id", id},
                                             {"name", QStringLiteral("Server ") + id},
                                             {"country", QStringLiteral("Germany")},
                                             {"countryCode", QStringLiteral("DE")},
                                             {"hostname", id + QStringLiteral(".example.test")}});
}

// Member order matters: the clock comes before the services that refer to it, and `step` comes
// last, so it is destroyed before everything it uses.
struct Fixture {
    ManualClock clock;
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<OnboardingNotifier> onboarding;
    FakeCatalogueConnection services{clock};
    QStringList navigations;
    std::unique_ptr<AutoConnectNotifier> step;

    explicit Fixture(bool storeWritable = true) {
        QString path = dir.filePath(QStringLiteral("prefs.json"));
        if (!storeWritable) {
            // A store whose file lies under a regular file can never be saved.
            QFile blocker(dir.filePath(QStringLiteral("blocker")));
            // Opening for writing creates the file. As `blocker` is then no directory, nothing can
            // be created below it, and this does not depend on the permissions of the user running
            // the test.
            blocker.open(QIODevice::WriteOnly);
            path = dir.filePath(QStringLiteral("blocker/prefs.json"));
        }
        prefs = PreferenceStore::load(path);
        onboarding = std::make_unique<OnboardingNotifier>(*prefs);
        services.servers = {server(QStringLiteral("de-1")), server(QStringLiteral("nl-1"))};
        // The callback captures `this` to record each route, so a Fixture must stay where it was
        // built and not be moved.
        step = std::make_unique<AutoConnectNotifier>(services, *onboarding, clock,
                                                     [this](const QString &path) { navigations << path; });
    }
    ~Fixture() {
        // Let every pending wait run out, so no sequence is left suspended.
        step->close();
        while (clock.advanceToNext()) {
        }
    }

    void advance(std::chrono::milliseconds by) { clock.advance(by); }
    Step now() const { return step->step(); }
    // Reads the store directly, because OnboardingNotifier can already count as complete in memory
    // while nothing was saved. A missing key counts as not done.
    bool storedDone() const {
        return prefs->getBool(QStringLiteral("onboarding_post_login_done")).value_or(false);
    }
};

} // namespace

class TestAutoConnect : public QObject {
    Q_OBJECT
private slots:
    void emptyCatalogueEndsInNoServersErrorAfterOneSecond() {
        Fixture f;
        // Fixture puts two servers in, so they have to be removed before the step opens.
        f.services.servers.clear();
        f.step->open();
        QCOMPARE(f.now(), Step::Searching);
        f.advance(999ms);
        // The pause of one second comes before the refresh, not after it: at 999 ms the catalogue
        // has not been asked yet.
        QCOMPARE(f.services.refreshes, 0);
        QCOMPARE(f.now(), Step::Searching);
        f.advance(1ms);
        QCOMPARE(f.services.refreshes, 1);
        QCOMPARE(f.now(), Step::Error);
        QCOMPARE(f.step->errorMessage(), AutoConnectNotifier::kNoServers);
        // An error is a resting place: ten more seconds bring no attempt, no completion and no
        // navigation.
        f.advance(10s);
        QCOMPARE(f.services.connects, 0);
        QVERIFY(f.onboarding->shouldShowOnboarding());
        QVERIFY(f.navigations.isEmpty());
    }

    void connectedGoesThroughVerifyingAndDoneThenHomeFourSecondsAfterTheAttempt() {
        Fixture f;
        f.step->open();
        f.advance(1s);
        QCOMPARE(f.now(), Step::Connecting);
        QCOMPARE(f.services.protocols, QList<VpnProtocol>{VpnProtocol::Auto});
        f.advance(3s); // the attempt ends connected
        // Now at 1 + 3 + 1.499 = 5.499 s. The attempt ended connected at 4 s, yet the step stays
        // on Connecting until its pause is over.
        f.advance(1499ms);
        QCOMPARE(f.now(), Step::Connecting);
        f.advance(1ms);
        QCOMPARE(f.now(), Step::Verifying);
        // A tunnel that is up does not complete the onboarding yet; that happens on reaching Done,
        // half a second later.
        QVERIFY(f.onboarding->shouldShowOnboarding());
        f.advance(500ms);
        QCOMPARE(f.now(), Step::Done);
        QVERIFY(!f.onboarding->shouldShowOnboarding());
        QVERIFY(f.storedDone());
        QCOMPARE(f.prefs->getBool(QStringLiteral("onboarding_is_first_login")), std::optional<bool>(false));
        f.advance(1999ms);
        QVERIFY(f.navigations.isEmpty());
        f.advance(1ms);
        // 8 s after opening, which is 1.5 + 0.5 + 2 = 4 s after the attempt ended.
        QCOMPARE(f.navigations, QStringList{QStringLiteral("/home")});
    }

    // Only a tunnel that is up counts; every other end is the connection-failed error, 1.5 s
    // after the attempt ended, with the onboarding left as it was.
    void attemptThatDoesNotEndConnectedIsAnError_data() {
        QTest::addColumn<VpnConnectionState>("outcome");
        QTest::newRow("error") << VpnConnectionState::Error;
        QTest::newRow("disconnected (the tray)") << VpnConnectionState::Disconnected;
        // Not a settled state, but it fails like the others. Connecting is the one state that the
        // notifier goes on waiting for.
        QTest::newRow("disconnecting") << VpnConnectionState::Disconnecting;
    }
    void attemptThatDoesNotEndConnectedIsAnError() {
        QFETCH(VpnConnectionState, outcome);
        Fixture f;
        f.services.outcome = outcome;
        f.step->open();
        // 5.499 s, the last millisecond before the result is judged.
        f.advance(1s + 3s + 1499ms);
        QCOMPARE(f.now(), Step::Connecting);
        f.advance(1ms);
        QCOMPARE(f.now(), Step::Error);
        QCOMPARE(f.step->errorMessage(), AutoConnectNotifier::kConnectFailed);
        f.advance(30s);
        QCOMPARE(f.now(), Step::Error);
        QVERIFY(f.onboarding->shouldShowOnboarding());
        QVERIFY(f.navigations.isEmpty());
    }

    // A connect that did nothing because another attempt runs is judged by that attempt's end,
    // never taken for success while it is still connecting.
    void connectNoOpWhileAnotherAttemptRunsWaitsForThatOutcome_data() {
        QTest::addColumn<VpnConnectionState>("otherEnds");
        QTest::addColumn<Step>("shown");
        QTest::newRow("connected") << VpnConnectionState::Connected << Step::Verifying;
        QTest::newRow("error") << VpnConnectionState::Error << Step::Error;
        QTest::newRow("disconnected") << VpnConnectionState::Disconnected << Step::Error;
    }
    void connectNoOpWhileAnotherAttemptRunsWaitsForThatOutcome() {
        QFETCH(VpnConnectionState, otherEnds);
        QFETCH(Step, shown);
        Fixture f;
        f.services.drive(VpnConnectionState::Connecting); // e.g. the tray's attempt
        f.step->open();
        // The call at 1 s returns at once, so the pause of 1.5 s is over at 2.5 s, with the other
        // attempt still running.
        f.advance(1s + 1500ms);
        QCOMPARE(f.services.connects, 1);
        // The wait for the other attempt has no time limit of its own: a minute later the step is
        // unchanged.
        f.advance(60s);
        QCOMPARE(f.now(), Step::Connecting);
        QVERIFY(f.onboarding->shouldShowOnboarding());
        f.services.drive(otherEnds);
        // The clock has not moved since the state changed, so the signal itself brings the
        // verdict, without a second pause.
        QCOMPARE(f.now(), shown);
        if (shown == Step::Error)
            QCOMPARE(f.step->errorMessage(), AutoConnectNotifier::kConnectFailed);
        // Long enough for the 0.5 s of verifying and the 2 s on Done, so a success has reached
        // /home by now.
        f.advance(5s);
        QCOMPARE(f.navigations, shown == Step::Error ? QStringList() : QStringList{QStringLiteral("/home")});
        QCOMPARE(f.onboarding->shouldShowOnboarding(), shown == Step::Error);
    }

    void retryStartsAgainFromSearchingWithTheFullWait() {
        Fixture f;
        f.services.servers.clear();
        f.step->open();
        f.advance(1s);
        QCOMPARE(f.now(), Step::Error);
        // The catalogue is filled only after the error, so the retry can get further only if it
        // asks again.
        f.services.servers = {server(QStringLiteral("de-1"))};
        f.step->retry();
        QCOMPARE(f.now(), Step::Searching);
        QCOMPARE(f.step->errorMessage(), QString());
        f.advance(999ms);
        // Still the one refresh of the first round; the retry has to sit through its own full
        // second.
        QCOMPARE(f.services.refreshes, 1);
        QCOMPARE(f.now(), Step::Searching);
        f.advance(1ms);
        QCOMPARE(f.services.refreshes, 2);
        QCOMPARE(f.now(), Step::Connecting);
        // From Connecting the rest takes 3 + 1.5 + 0.5 + 2 = 7 s, making 8 s since the retry.
        f.advance(3s + 1500ms + 500ms + 2s);
        QCOMPARE(f.navigations, QStringList{QStringLiteral("/home")});
    }

    void retryAndDashboardAreIgnoredOutsideTheErrorStep() {
        Fixture f;
        f.step->open();
        // Both calls come while the step is Searching. A retry that took effect would show as a
        // second refresh, and the dashboard call as a navigation and a completed onboarding.
        f.step->retry();
        f.step->goToDashboard();
        f.advance(1s);
        QCOMPARE(f.services.refreshes, 1);
        QCOMPARE(f.now(), Step::Connecting);
        QVERIFY(f.onboarding->shouldShowOnboarding());
        QVERIFY(f.navigations.isEmpty());
    }

    // Leaving the screen at any wait: no later step, no navigation, nothing marked complete
    // (a connection already started goes on by itself).
    void leavingMidWaitShowsNoLaterStepAndGoesNowhere_data() {
        QTest::addColumn<int>("leaveAfterMs");
        QTest::addColumn<Step>("stepWhenLeft");
        QTest::addColumn<bool>("completed");
        // The moments fall between the marks at 1, 4, 5.5 and 6 s: 2000 ms is inside the attempt,
        // 4800 ms inside the pause that follows it, 5600 ms inside verifying.
        QTest::newRow("first pause") << 500 << Step::Searching << false;
        QTest::newRow("during the attempt") << 2000 << Step::Connecting << false;
        QTest::newRow("pause after the attempt") << 4800 << Step::Connecting << false;
        QTest::newRow("verifying") << 5600 << Step::Verifying << false;
        // The one row that counts as completed, since the flags are set on entering Done at
        // exactly 6 s and leaving does not take them back.
        QTest::newRow("done, before home") << 6000 << Step::Done << true;
    }
    void leavingMidWaitShowsNoLaterStepAndGoesNowhere() {
        QFETCH(int, leaveAfterMs);
        QFETCH(Step, stepWhenLeft);
        QFETCH(bool, completed);
        Fixture f;
        f.step->open();
        f.advance(std::chrono::milliseconds(leaveAfterMs));
        QCOMPARE(f.now(), stepWhenLeft);
        f.step->close();
        // Outlasts every wait still open, including the end of a running attempt. The step must
        // stay as it was when left, neither moving on nor going back.
        f.advance(20s);
        QCOMPARE(f.now(), stepWhenLeft);
        QVERIFY(f.navigations.isEmpty());
        QCOMPARE(!f.onboarding->shouldShowOnboarding(), completed);
    }

    void leavingWhileWaitingForAnotherAttemptStopsTheWait() {
        Fixture f;
        f.services.drive(VpnConnectionState::Connecting);
        f.step->open();
        // At 3 s the pause has passed as well, so only the signal from the connection could move
        // the sequence on. Closing must cut that link before the state changes to Connected.
        f.advance(3s);
        f.step->close();
        f.services.drive(VpnConnectionState::Connected);
        f.advance(10s);
        QCOMPARE(f.now(), Step::Connecting);
        QVERIFY(f.navigations.isEmpty());
        QVERIFY(f.onboarding->shouldShowOnboarding());
    }

    void dashboardAfterAnErrorCompletesTheOnboardingForGood() {
        Fixture f;
        f.services.outcome = VpnConnectionState::Error;
        f.step->open();
        // Past 5.5 s, when the failed attempt is judged.
        f.advance(6s);
        QCOMPARE(f.now(), Step::Error);
        f.step->goToDashboard();
        // The second call comes after the first has taken effect and must not navigate again.
        f.step->goToDashboard();
        f.advance(1ms);
        QCOMPARE(f.navigations, QStringList{QStringLiteral("/home")});
        QVERIFY(!f.onboarding->shouldShowOnboarding());
        // The next start reads the stored flags: straight home.
        OnboardingNotifier nextRun(*PreferenceStore::load(f.prefs->path()));
        QVERIFY(!nextRun.shouldShowOnboarding());
    }

    void storeThatCannotBeWrittenEndsInTheUnexpectedError() {
        Fixture f(false);
        f.step->open();
        // 6 s, the moment Done would store its flags. The failed save turns the step into an
        // error, with a text of its own rather than the one for a failed connection.
        f.advance(1s + 3s + 1500ms + 500ms);
        QCOMPARE(f.now(), Step::Error);
        QCOMPARE(f.step->errorMessage(), AutoConnectNotifier::kUnexpected);
        f.advance(5s);
        QVERIFY(f.navigations.isEmpty());
        // The run already counts the onboarding as complete; only the stored flag lags.
        QVERIFY(!f.onboarding->shouldShowOnboarding());
    }

    void reopeningStartsAFreshSequenceAndTheOldOneStaysSilent() {
        Fixture f;
        f.step->open();
        f.advance(500ms);
        f.step->close();
        f.step->open();
        // 1 s after the first opening, when the abandoned wait runs out, but only 0.5 s into the
        // second visit.
        f.advance(500ms);
        QCOMPARE(f.services.refreshes, 0); // the first visit's wait ended without effect
        f.advance(500ms);
        // The second visit's own second ends at 1.5 s, and there is one refresh in total.
        QCOMPARE(f.services.refreshes, 1);
        f.advance(3s + 1500ms + 500ms + 2s);
        // A single entry shows that just one of the two sequences reached the end.
        QCOMPARE(f.navigations, QStringList{QStringLiteral("/home")});
    }
};

QTEST_GUILESS_MAIN(TestAutoConnect)
#include "tst_auto_connect.moc"
