// The two-factor notifier against the stand-in backend on loopback: the set-up reader, the
// failure texts of set-up and of the three code checks, the state moves, and secrets kept out of
// the log.

#include "core/async/manual_clock.h"
#include "data/services/memory_secure_store.h"
#include "data/services/sign_in_client.h"
#include "features/account/providers/two_factor_notifier.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

const QString kDemoToken = QStringLiteral("demo-session-3b9f1c7e5a2d4086");
const QString kSetup = QStringLiteral("/api/auth/2fa/setup");
const QString kVerify = QStringLiteral("/api/auth/2fa/verify");
const QString kLoginVerify = QStringLiteral("/api/auth/2fa/login-verify");

// Overwrites whatever body withStatus chose, even when the argument is nullopt. An unset body and
// a body of zero bytes are therefore two different answers, and the tables below use both.
BackendSim::Failure answer(int status, std::optional<QByteArray> body) {
    BackendSim::Failure f = BackendSim::Failure::withStatus(status);
    f.body = std::move(body);
    return f;
}

// Looks for a case-sensitive substring in both the message and the details of each entry; missing
// details count as an empty string. The log is one instance for the whole process, so the result
// covers the current test because init() clears it first.
bool logHolds(const QString &text) {
    for (const LogEntry &e : DebugLog::instance().entries())
        if (e.message.contains(text) || e.details.value_or(QString()).contains(text))
            return true;
    return false;
}

} // namespace

// QtTest's data tables store their cells by meta-type, so this lets an optional body be a column
// and be read back with QFETCH. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TstTwoFactorNotifier : public QObject {
    Q_OBJECT

    BackendSim m_sim;

    // The member order matters: the client is built from the store and the notifier from the
    // client, and destruction runs the other way round. The tests declare their clock before the
    // fixture, so the clock outlives it.
    struct Fixture {
        MemorySecureStore store;
        SignInClient client;
        TwoFactorNotifier notifier;

        Fixture(Clock &clock, const QUrl &base) : client(clock, store, base), notifier(client) {
            // The same token goes to the store and to the client, so both agree on the session
            // before a test makes its first call.
            runTask(store.write(QStringLiteral("session_token"), kDemoToken));
            client.setSession(kDemoToken);
        }
        const TwoFactorState &state() const { return notifier.state(); }
    };

private slots:
    // The backend starts once for the whole class. If it fails to start, QtTest runs none of the
    // test functions.
    void initTestCase() { QVERIFY(m_sim.start()); }
    // QtTest calls this before each test function and before each row of a table, so scripted
    // answers, request counts and log entries do not carry over from one row to the next.
    void init() {
        m_sim.reset();
        DebugLog::instance().clear();
    }

    // Takes one notifier through Idle, SetupReady, Verified and Error. The stages build on each
    // other: the log check, for example, means something only after both the wrong and the right
    // code have been sent.
    void setupThenVerifyTurnsTwoFactorOnWithoutLoggingSecrets() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        QCOMPARE(f.state().status, TwoFactorStatus::Idle);
        runTask(f.notifier.setup());
        QCOMPARE(f.state().status, TwoFactorStatus::SetupReady);
        // A copy, because state() returns a reference to the notifier's current state and these
        // values are compared again after the second set-up.
        const TwoFactorSetupData data = *f.state().setupData;
        QCOMPARE(data.secret, QStringLiteral("JBHSM7IOUXRN5DSVVPGI"));
        QVERIFY(data.qrCodeUri.startsWith(QStringLiteral("otpauth://totp/")));
        QCOMPARE(data.backupCodes.size(), 8);
        QCOMPARE(m_sim.requests(kSetup).size(), 1);
        QVERIFY(m_sim.requests(kSetup)[0].body.isEmpty());

        // A wrong code leaves the state at SetupReady, not Error, so another code can be tried
        // against the same secret. The text comes from the backend's reply: the notifier's own
        // fallback for verify reads "Codigo invalido. Intenta de nuevo.".
        QVERIFY(!runTask(f.notifier.verify(QStringLiteral("111111"))));
        QCOMPARE(f.state().status, TwoFactorStatus::SetupReady);
        QCOMPARE(f.state().error,
                 std::optional<QString>(QStringLiteral("Codigo incorrecto. Revisa tu app.")));
        QVERIFY(!f.state().isEnabled);

        // Success also has to remove the error left behind by the wrong code.
        QVERIFY(runTask(f.notifier.verify(QStringLiteral("246810"))));
        QCOMPARE(f.state().status, TwoFactorStatus::Verified);
        QVERIFY(f.state().isEnabled);
        QVERIFY(!f.state().error);
        // last() picks the second request, since the first carried the wrong code. The code
        // travels as a JSON string, not as a number.
        QCOMPARE(QJsonDocument::fromJson(m_sim.requests(kVerify).last().body).object(),
                 QJsonObject({{"code", "246810"}}));

        // This entry has to be found first: it shows that set-up does write to the log, so the
        // negative checks below cannot pass merely because the log is empty. The secret
        // JBSWY3DPEHPK3PXPQORV has 20 characters, and its length is all that may appear.
        QVERIFY(logHolds(QStringLiteral("setup: datos recibidos (secret length: 20)")));
        for (const QString &secret :
             QStringList{data.secret, data.backupCodes.first(), QStringLiteral("246810"),
                         QStringLiteral("111111"), QStringLiteral("otpauth")})
            QVERIFY2(!logHolds(secret), qPrintable(secret));

        // Set-up again once it is on: the backend refuses, the earlier data stays.
        runTask(f.notifier.setup());
        QCOMPARE(f.state().status, TwoFactorStatus::Error);
        QCOMPARE(f.state().error, std::optional<QString>(QStringLiteral("2FA ya esta activado.")));
        // A failed set-up changes the status and the error but keeps the data already held, so
        // Error does not imply that setupData is empty.
        QCOMPARE(f.state().setupData, std::optional<TwoFactorSetupData>(data));

        // clearError() removes the text and leaves the status alone, so code that waits for the
        // status to leave Error cannot rely on it.
        f.notifier.clearError();
        QCOMPARE(f.state().status, TwoFactorStatus::Error);
        QVERIFY(!f.state().error);
    }

    // An empty error column marks a row that must end in SetupReady, and codes is compared in
    // those rows alone. A body of zero bytes reads the same as an empty object.
    void setupReplies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<std::optional<QByteArray>>("body");
        QTest::addColumn<QString>("error"); // empty: set-up ready
        QTest::addColumn<QStringList>("codes");

        QTest::newRow("no body") << 200 << std::optional<QByteArray>("") << QString() << QStringList();
        QTest::newRow("empty object") << 200 << std::optional<QByteArray>("{}") << QString() << QStringList();
        // Numbers become text without an exponent or added decimals, and the order of the list is
        // kept: 12345678 gives "12345678" and 7.5 gives "7.5".
        QTest::newRow("numeric codes in order")
            << 200 << std::optional<QByteArray>(R"({"backupCodes":[12345678, "AB-1", 7.5]})") << QString()
            << QStringList{"12345678", "AB-1", "7.5"};
        // A missing list reads as empty, but a value of the wrong type rejects the whole reply and
        // no set-up data is stored.
        QTest::newRow("codes not a list")
            << 200 << std::optional<QByteArray>(R"({"backupCodes":"x"})")
            << QStringLiteral("No se pudo configurar 2FA. Intenta de nuevo.") << QStringList();
        QTest::newRow("body a list") << 200 << std::optional<QByteArray>("[1]")
                                     << QStringLiteral("No se pudo configurar 2FA. Intenta de nuevo.")
                                     << QStringList();
        // For set-up, a 401 and a 503 have fixed texts, and the message in the reply is ignored.
        QTest::newRow("401 with message")
            << 401 << std::optional<QByteArray>(R"({"message":"x"})")
            << QStringLiteral("Sesion expirada. Inicia sesion de nuevo.") << QStringList();
        QTest::newRow("409") << 409 << std::optional<QByteArray>() << QStringLiteral("2FA ya esta activado.")
                             << QStringList();
        QTest::newRow("503") << 503 << std::optional<QByteArray>(R"({"message":"down"})")
                             << QStringLiteral("Error del servidor. Intenta mas tarde.") << QStringList();
        // A 400 does show the backend's own words. Without a "message" the "error" field is used,
        // and a body that is not JSON falls back to the general text in the next row.
        QTest::newRow("400 with only error")
            << 400 << std::optional<QByteArray>(R"({"error":"Plan sin 2FA"})")
            << QStringLiteral("Plan sin 2FA") << QStringList();
        QTest::newRow("400 not JSON")
            << 400 << std::optional<QByteArray>("oops")
            << QStringLiteral("Ocurrio un error. Intenta de nuevo.") << QStringList();
    }
    void setupReplies() {
        QFETCH(int, status);
        QFETCH(std::optional<QByteArray>, body);
        QFETCH(QString, error);
        QFETCH(QStringList, codes);
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        m_sim.script(kSetup, answer(status, body));
        runTask(f.notifier.setup());
        if (error.isEmpty()) {
            QCOMPARE(f.state().status, TwoFactorStatus::SetupReady);
            // None of the successful rows sends a secret or a URI, so these two checks cover the
            // defaults for missing strings.
            QCOMPARE(f.state().setupData->secret, QString());
            QCOMPARE(f.state().setupData->qrCodeUri, QString());
            QCOMPARE(f.state().setupData->backupCodes, codes);
            QVERIFY(!f.state().error);
        } else {
            QCOMPARE(f.state().status, TwoFactorStatus::Error);
            QCOMPARE(f.state().error, std::optional<QString>(error));
            // Here the first set-up fails, so there is no earlier data to keep.
            QVERIFY(!f.state().setupData);
        }
    }

    // In the error column "-" stands for success. An empty string cannot serve as that mark,
    // because it is itself an expected error text in one row.
    void codeCheckFailures_data() {
        QTest::addColumn<int>("kind"); // 0 verify, 1 loginVerify, 2 loginVerifyBackup
        QTest::addColumn<int>("status");
        QTest::addColumn<std::optional<QByteArray>>("body");
        QTest::addColumn<QString>("error");

        QTest::newRow("verify 401 message")
            << 0 << 401 << std::optional<QByteArray>(R"({"message":"Caducado"})")
            << QStringLiteral("Caducado");
        QTest::newRow("verify 401 no body") << 0 << 401 << std::optional<QByteArray>()
                                            << QStringLiteral("Codigo invalido. Intenta de nuevo.");
        // A "message" that is present wins even when it is empty: the error becomes an optional
        // holding "", neither the text "e" nor nullopt.
        QTest::newRow("verify 400 empty message")
            << 0 << 400 << std::optional<QByteArray>(R"({"message":"","error":"e"})") << QString();
        QTest::newRow("verify wrong shape is not read")
            << 0 << 200 << std::optional<QByteArray>("[]") << QString("-");
        // Unlike set-up, which has a fixed text for a 503, a login check shows the backend's words
        // even for a 500.
        QTest::newRow("login 500 message")
            << 1 << 500 << std::optional<QByteArray>(R"({"error":"Mantenimiento"})")
            << QStringLiteral("Mantenimiento");
        QTest::newRow("login no body")
            << 1 << 400 << std::optional<QByteArray>() << QStringLiteral("Codigo invalido.");
        // The status and endpoint match the row above and just the method differs, so the fallback
        // text depends on which check was called.
        QTest::newRow("backup no body")
            << 2 << 400 << std::optional<QByteArray>() << QStringLiteral("Codigo de respaldo invalido.");
    }
    void codeCheckFailures() {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(std::optional<QByteArray>, body);
        QFETCH(QString, error);
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        // Set-up runs first so that there is data a failed check must preserve, and so that all
        // three checks start from SetupReady.
        runTask(f.notifier.setup());
        const TwoFactorSetupData data = *f.state().setupData;
        // Both login checks post to the same endpoint; they differ in the key under which the code
        // is sent.
        m_sim.script(kind == 0 ? kVerify : kLoginVerify, answer(status, body));
        const QString code = QStringLiteral("135790");
        const bool ok = kind == 0   ? runTask(f.notifier.verify(code))
                        : kind == 1 ? runTask(f.notifier.loginVerify(code))
                                    : runTask(f.notifier.loginVerifyBackup(code));
        if (error == QLatin1String("-")) {
            // The check's reply body is never read: a 200 of any shape is a success.
            QVERIFY(ok);
            QCOMPARE(f.state().status, TwoFactorStatus::Verified);
            return;
        }
        QVERIFY(!ok);
        // A failed verify returns to SetupReady for another try. A failed login check goes to
        // Idle, although the set-up data is still held.
        QCOMPARE(f.state().status, kind == 0 ? TwoFactorStatus::SetupReady : TwoFactorStatus::Idle);
        QCOMPARE(f.state().error, std::optional<QString>(error));
        QCOMPARE(f.state().setupData, std::optional<TwoFactorSetupData>(data));
        QVERIFY(!logHolds(code));
    }

    // The login checks need no set-up beforehand. The second use of the same backup code is
    // refused with the backend's text, "no valido", which differs from the notifier's fallback,
    // "invalido".
    void backupCodeGoesUnderItsOwnKeyAndWorksOnce() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        QVERIFY(runTask(f.notifier.loginVerifyBackup(QStringLiteral("P4TR-83WZ"))));
        QCOMPARE(QJsonDocument::fromJson(m_sim.requests(kLoginVerify).last().body).object(),
                 QJsonObject({{"backupCode", "P4TR-83WZ"}}));
        QVERIFY(!runTask(f.notifier.loginVerifyBackup(QStringLiteral("P4TR-83WZ"))));
        QCOMPARE(f.state().error, std::optional<QString>(QStringLiteral("Codigo de respaldo no valido")));
        QVERIFY(runTask(f.notifier.loginVerify(QStringLiteral("246810"))));
        QCOMPARE(QJsonDocument::fromJson(m_sim.requests(kLoginVerify).last().body).object(),
                 QJsonObject({{"code", "246810"}}));
        // Passing a login check does not mark two-factor as enabled; in these tests a successful
        // verify() does.
        QVERIFY(!f.state().isEnabled);
        // Searching for the first half of the code also catches a log entry that holds a shortened
        // form of it.
        QVERIFY(!logHolds(QStringLiteral("P4TR")));
    }

    void backupCheckThatTimesOutFallsBack() {
        ManualClock clock;
        Fixture f(clock, m_sim.baseUrl());
        // The answer starts and then stays silent: only the client's receive limit, on the
        // manual clock, ends the check, and nothing arrives after it.
        BackendSim::Failure silent;
        silent.stallAfter = 0;
        m_sim.script(kLoginVerify, silent);
        // The check starts when it is called, not when runTask receives it, so the test can watch
        // it while it is under way.
        auto check = f.notifier.loginVerifyBackup(QStringLiteral("7KQ2-M9XD"));
        // Time moves only after the backend has received the request, so the check is in flight
        // when the limit passes. The 5000 ms here are real time and just cap the wait.
        QVERIFY(QTest::qWaitFor([&] { return !m_sim.requests(kLoginVerify).isEmpty(); }, 5000));
        QCOMPARE(f.state().status, TwoFactorStatus::Loading);
        // The 15 seconds pass on the manual clock alone, so the test does not really wait for
        // them.
        clock.advance(std::chrono::milliseconds(15000));
        QVERIFY(!runTask(std::move(check)));
        QCOMPARE(f.state().status, TwoFactorStatus::Idle);
        // With no reply to take a text from, the outcome matches the "backup no body" row: Idle
        // and the fallback text.
        QCOMPARE(f.state().error, std::optional<QString>(QStringLiteral("Codigo de respaldo invalido.")));
    }
};

// A QCoreApplication is enough, as no window is involved. The .moc include that follows is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstTwoFactorNotifier)
#include "tst_two_factor_notifier.moc"
