/*
 * Runs PasswordRecovery and TrialSignUp against fake request callbacks and checks what they send,
 * when they are busy and what they remember between attempts. Where timing matters, the fake
 * suspends on a Gate: submit() starts the request, the test acts while it is pending, then
 * release() resumes it with an outcome code. The test has to see busy() before it releases,
 * because a signal emitted with nobody waiting is lost. Cases without timing use fakes that finish
 * at once, driven through runTask.
 */
#include "features/auth/providers/password_recovery.h"
#include "features/auth/providers/trial_sign_up.h"
#include "support/test_support.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace {

// A reply the test releases by hand, so that it can act while the request is "on the wire".
class Gate : public QObject {
    Q_OBJECT
public:
    // Wakes only the coroutines already suspended in waitFor; the outcome is not stored for one
    // that starts waiting later.
    void release(int outcome) { emit released(outcome); }
signals:
    void released(int outcome);
};

// Outcome codes carried by the gate's signal. The fakes turn kOk into true and kFail into false;
// the recovery fake also turns kThrow into an exception, so that a refusal and a failed call can
// be told apart.
constexpr int kFail = 0;
constexpr int kOk = 1;
constexpr int kThrow = 2;

// Awaiting a signal with one argument yields that argument, so the result is the code passed to
// release().
QCoro::Task<int> waitFor(Gate *gate) {
    co_return co_await qCoro(gate, &Gate::released);
}

// Arguments of one fake call, kept for checking afterwards. Sign-in calls have no name and leave
// it empty.
struct Call {
    QString name;
    QString email;
    QString password;
};

} // namespace

class TestAuthScreenFlows : public QObject {
    Q_OBJECT
private slots:
    // ---- password recovery ----

    void recoveryOutcomes_data() {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("errorKey");
        QTest::newRow("accepted") << kOk << true << "";
        QTest::newRow("refused (404, no connection)") << kFail << false << "resetEmailSendError";
        QTest::newRow("call failed") << kThrow << false << "errorGeneric";
    }
    void recoveryOutcomes() {
        QFETCH(int, outcome);
        QFETCH(bool, sent);
        QFETCH(QString, errorKey);
        Gate gate;
        QStringList requests;
        // The outer lambda is a plain function that returns a task, so the address is recorded at
        // the moment of the call, before anything suspends.
        PasswordRecovery recovery([&](QString email) -> QCoro::Task<bool> {
            requests.append(email);
            // The gate is passed as a parameter because parameters are copied into the coroutine
            // frame. A capture would live in this temporary lambda, which is gone by the time the
            // gate resumes the coroutine.
            return [](Gate *g) -> QCoro::Task<bool> {
                const int result = co_await waitFor(g);
                if (result == kThrow)
                    throw std::runtime_error("network stack failure");
                co_return result == kOk;
            }(&gate);
        });
        recovery.submit(QStringLiteral("  ana@mail.com "));
        QTRY_VERIFY(recovery.busy());
        // A second submit while busy (the field's "done") sends nothing more.
        recovery.submit(QStringLiteral("ana@mail.com"));
        // One comparison proves two rules: the address is sent without its outer blanks, and the
        // second submit added no entry.
        QCOMPARE(requests, QStringList{QStringLiteral("ana@mail.com")});

        gate.release(outcome);
        QTRY_VERIFY(!recovery.busy());
        QCOMPARE(recovery.sent(), sent);
        QCOMPARE(recovery.errorKey(), errorKey);
        // The address is kept only after success; a refused or failed request leaves it empty.
        QCOMPARE(recovery.sentAddress(), sent ? QStringLiteral("ana@mail.com") : QString());
    }

    void resendReturnsToFormWithoutSending() {
        int requests = 0;
        PasswordRecovery recovery([&](QString) -> QCoro::Task<bool> {
            ++requests;
            co_return true;
        });
        runTask(recovery.send(QStringLiteral("ana@mail.com")));
        QVERIFY(recovery.sent());
        // The spy is created after the send, so the single change counted below comes from
        // backToForm() alone.
        QSignalSpy sentChanged(&recovery, &PasswordRecovery::sentChanged);
        recovery.backToForm();
        QVERIFY(!recovery.sent());
        QCOMPARE(sentChanged.count(), 1);
        QCOMPARE(recovery.errorKey(), QString());
        QCOMPARE(requests, 1);
    }

    void replyAfterScreenClosedChangesNothing() {
        Gate gate;
        // Allocated on the heap so it can be destroyed while its request is still suspended. The
        // gate is on the stack and outlives it, which lets the reply arrive afterwards.
        auto *recovery = new PasswordRecovery([&](QString) -> QCoro::Task<bool> {
            return [](Gate *g) -> QCoro::Task<bool> { co_return co_await waitFor(g) == kOk; }(&gate);
        });
        recovery->submit(QStringLiteral("ana@mail.com"));
        QTRY_VERIFY(recovery->busy());
        delete recovery; // the screen closed
        gate.release(kOk);
        // There is no value left to compare: the wait runs the event loop so the resumption
        // happens inside this test, and a touch of the deleted object would show as a crash or a
        // sanitizer report.
        QTest::qWait(20); // the reply resumes the request; it must not touch the deleted object
    }

    // ---- quick sign-up ----

    void trialSendsTrimmedAddressAsNameAndEmail() {
        QList<Call> signUps;
        int cleared = 0;
        // Designated initialisers must follow the order in which the members are declared, so
        // these four cannot be rearranged freely.
        TrialSignUp trial({
            .signUp = [&](QString name, QString email, QString password) -> QCoro::Task<bool> {
                signUps.append({name, email, password});
                co_return true;
            },
            .signIn = [](QString, QString) -> QCoro::Task<> { co_return; },
            .clearError = [&] { ++cleared; },
            .generator = {},
        });
        runTask(trial.run(QStringLiteral("  nuevo@mail.com\t")));
        QCOMPARE(signUps.size(), 1);
        QCOMPARE(signUps[0].name, QStringLiteral("nuevo@mail.com"));
        QCOMPARE(signUps[0].email, QStringLiteral("nuevo@mail.com"));
        // The generator is left empty here, and the password still comes out 16 characters long.
        QCOMPARE(signUps[0].password.size(), 16);
        QCOMPARE(cleared, 1);
        QVERIFY(!trial.busy());
    }

    // The account exists after a sign-up whose sign-in failed: the retry signs in with the same
    // password instead of signing up again with a new one.
    void retryAfterCreatedAccountOnlySignsInWithSamePassword() {
        QList<Call> signUps;
        QList<Call> signIns;
        TrialSignUp trial({
            .signUp = [&](QString name, QString email, QString password) -> QCoro::Task<bool> {
                signUps.append({name, email, password});
                co_return true; // created, but the sign-in after it failed
            },
            .signIn = [&](QString email, QString password) -> QCoro::Task<> {
                signIns.append({QString(), email, password});
                co_return;
            },
            .clearError = [] {},
            .generator = {},
        });
        runTask(trial.run(QStringLiteral("ana@mail.com")));
        // The second address differs only in its outer blanks, so it must be trimmed before it is
        // matched with the account already created.
        runTask(trial.run(QStringLiteral(" ana@mail.com ")));
        // A failed count leaves the test, so the indexing below runs only when both lists have an
        // entry.
        QCOMPARE(signUps.size(), 1);
        QCOMPARE(signIns.size(), 1);
        QCOMPARE(signIns[0].email, QStringLiteral("ana@mail.com"));
        QCOMPARE(signIns[0].password, signUps[0].password);
    }

    void failedSignUpRetriesSignUpWithTheAddressPassword() {
        QList<Call> signUps;
        int signIns = 0;
        TrialSignUp trial({
            .signUp = [&](QString name, QString email, QString password) -> QCoro::Task<bool> {
                signUps.append({name, email, password});
                co_return false; // refused: no account was made
            },
            .signIn = [&](QString, QString) -> QCoro::Task<> {
                ++signIns;
                co_return;
            },
            .clearError = [] {},
            .generator = {},
        });
        runTask(trial.run(QStringLiteral("ana@mail.com")));
        runTask(trial.run(QStringLiteral("ana@mail.com")));
        runTask(trial.run(QStringLiteral("otra@mail.com")));
        QCOMPARE(signUps.size(), 3);
        QCOMPARE(signIns, 0);
        QCOMPARE(signUps[1].password, signUps[0].password);
        QVERIFY(signUps[2].password != signUps[0].password);
    }

    void trialIgnoresSubmitWhileRunning() {
        Gate gate;
        int signUps = 0;
        TrialSignUp trial({
            .signUp = [&](QString, QString, QString) -> QCoro::Task<bool> {
                ++signUps;
                // The callback counts the call first and then hands back a pending task, which
                // keeps the flow busy until the gate opens.
                return [](Gate *g) -> QCoro::Task<bool> { co_return co_await waitFor(g) == kOk; }(&gate);
            },
            .signIn = [](QString, QString) -> QCoro::Task<> { co_return; },
            .clearError = [] {},
            .generator = {},
        });
        trial.submit(QStringLiteral("ana@mail.com"));
        QTRY_VERIFY(trial.busy());
        trial.submit(QStringLiteral("ana@mail.com"));
        // Gives a second sign-up that was merely queued time to reach the fake; without this wait
        // the count could be checked too early.
        QTest::qWait(10);
        QCOMPARE(signUps, 1);
        gate.release(kOk);
        QTRY_VERIFY(!trial.busy());
    }
};

QTEST_GUILESS_MAIN(TestAuthScreenFlows)
#include "tst_auth_screen_flows.moc"
