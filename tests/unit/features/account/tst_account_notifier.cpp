// The account notifier against the stand-in backend on loopback: the three reads and their
// bearer, failure isolation and the fallback to the signed-in user, the read limit on a manual
// clock, the commands and their texts, and the empty state at every change of user.

#include "core/async/manual_clock.h"
#include "core/scope/app_scope.h"
#include "data/services/memory_secure_store.h"
#include "data/services/sign_in_client.h"
#include "features/account/providers/account_notifier.h"
#include "features/account/utils/account_texts.h"
#include "features/auth/providers/auth_notifier.h"
#include "platform/google/google_sign_in.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The fixture stores these two tokens under separate keys. They must differ, because the tests
// tell from the bearer which of them a request carried.
const QString kDemoToken = QStringLiteral("demo-session-3b9f1c7e5a2d4086");
const QString kDemoSubscription = QStringLiteral("demo-subscription-5c2e");
const QString kDemoPassword = QStringLiteral("qorvane-demo-2026");
// The account is read from kStatus when a subscription token is stored and from kAccount when that
// token is empty. kAccount also receives the PATCH that changes the name.
const QString kStatus = QStringLiteral("/api/extension/status");
const QString kAccount = QStringLiteral("/api/dashboard/account");
const QString kDevices = QStringLiteral("/api/dashboard/devices");
const QString kNotifications = QStringLiteral("/api/dashboard/notifications");
const QString kPassword = QStringLiteral("/api/dashboard/account/password");
const QString kDelete = QStringLiteral("/api/dashboard/account/delete");

// Leaves the fourth field empty; without the last two arguments the user has no plan type and no
// plan name, which is the "Sin plan" case.
UserModel user(const QString &id, const QString &name, const QString &email,
               std::optional<QString> planType = {}, std::optional<QString> planName = {}) {
    return UserModel{id, name, email, std::nullopt, std::move(planType), std::move(planName)};
}

// Counts the log entries that have the ACCOUNT tag, exactly this message and some details
// attached. An entry without details is not counted, so a match also shows that the cause was
// logged. The count is per test because init() clears the log.
int errorLines(const QString &message) {
    int count = 0;
    for (const LogEntry &e : DebugLog::instance().entries())
        count += e.tag == QLatin1String("ACCOUNT") && e.message == message && e.details ? 1 : 0;
    return count;
}

// Replaces the body and leaves the status at the default of Failure, for replies that arrive
// normally but hold the wrong content.
BackendSim::Failure bodyOnly(const QByteArray &body, int times = 1) {
    BackendSim::Failure f;
    f.body = body;
    f.times = times;
    return f;
}

BackendSim::Failure statusWithBody(int status, const QByteArray &body) {
    BackendSim::Failure f = BackendSim::Failure::withStatus(status);
    f.body = body;
    return f;
}

// Ends a Google sign-in at once with no account, so the scope test needs no platform dialog.
class NoGoogle : public GoogleSignIn {
public:
    QCoro::Task<std::optional<GoogleAccount>> signIn() override { co_return std::nullopt; }
    void cancel() override {}
};

} // namespace

class TstAccountNotifier : public QObject {
    Q_OBJECT

    BackendSim m_sim;

    // One notifier over its own client and store, signed in as the demo account.
    struct Fixture {
        // Held by reference, so a test must declare its clock before the Fixture. The order of the
        // members below matters too: the client is built on the store and the notifier on both,
        // and destruction runs the other way round, with the notifier going first.
        Clock &clock;
        MemorySecureStore store;
        SignInClient client;
        // The notifier gets this through a callback and not as a copy made at construction, so a
        // test can change or reset it between two loads to play another person or nobody.
        std::optional<UserModel> signedIn =
            user("1", "Demo Qorvane", "demo@qorvane.test", "premium", "Premium");
        int signOuts = 0;
        bool signOutFails = false;
        AccountNotifier notifier;

        Fixture(Clock &c, const QUrl &base, AccountNotifier::Timings timings = {})
            : clock(c), client(c, store, base),
              notifier(AccountNotifier::Deps{client, store, c, [this] { return signedIn; },
                                             [this]() -> QCoro::Task<> {
                                                 // Counted before the throw, so signOuts is the
                                                 // number of attempts and not of successes.
                                                 ++signOuts;
                                                 if (signOutFails)
                                                     throw std::runtime_error("keychain refused");
                                                 // Besides ending the task, this is what makes the
                                                 // lambda a coroutine; without it the body would be a
                                                 // plain function that returns no task.
                                                 co_return;
                                             },
                                             timings}) {
            // Stands in for a login: both tokens go into the store and the client gets the session
            // one, so no sign-in request shows up among those a test counts.
            runTask(store.write(QStringLiteral("session_token"), kDemoToken));
            runTask(store.write(QStringLiteral("auth_token"), kDemoSubscription));
            client.setSession(kDemoToken);
        }
        const AccountState &state() const { return notifier.state(); }
    };

private slots:
    void initTestCase() { QVERIFY(m_sim.start()); }
    void init() {
        m_sim.reset();
        DebugLog::instance().clear();
    }

    // A full load with everything answering. The subscription token must take the place of the
    // session bearer on the account read and on no other.
    void loadsTheAccountWithTheSubscriptionBearerInPlaceOfTheSessionOne() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        runTask(f.notifier.fetchAll());

        QCOMPARE(f.state().status, AccountStatus::Loaded);
        QVERIFY(!f.state().error);
        const AccountData &a = *f.state().account;
        QCOMPARE(a.name, QStringLiteral("Demo Qorvane"));
        QCOMPARE(a.email, QStringLiteral("demo@qorvane.test"));
        QCOMPARE(a.loyaltyLevel, QStringLiteral("Gold"));
        QCOMPARE(a.referrals.size(), 3);
        // 100 GiB in bytes is 107374182400; the LL suffix keeps the shift out of 32-bit
        // arithmetic.
        QCOMPARE(a.trafficLimit, std::optional<qint64>(100LL << 30));
        // This test runs on the system clock, so two neighbouring day counts are accepted.
        QVERIFY(a.daysRemaining && *a.daysRemaining >= 22 && *a.daysRemaining <= 23);
        QCOMPARE(a.planTotalDays, std::optional<int>(30));
        QCOMPARE(f.state().devices.size(), 2);
        QCOMPARE(f.state().notifications.size(), 2);

        // The order is part of the check: account first, then devices, then notifications.
        const auto all = m_sim.requests();
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].path, kStatus);
        QCOMPARE(all[1].path, kDevices);
        QCOMPARE(all[2].path, kNotifications);
        // Headers are counted one by one because a lookup by name gives a single value and would
        // hide a second Authorization header sent next to the first.
        int bearers = 0;
        for (const auto &[name, value] : all[0].headers)
            bearers += name.compare("Authorization", Qt::CaseInsensitive) == 0 ? 1 : 0;
        QCOMPARE(bearers, 1);
        QCOMPARE(all[0].header("Authorization"), "Bearer " + kDemoSubscription.toUtf8());
        // The other reads keep the client's own bearer and every read carries the session cookie.
        QCOMPARE(all[1].header("Authorization"), "Bearer " + kDemoToken.toUtf8());
        for (const auto &r : all)
            QVERIFY(r.header("Cookie").contains("authjs.session-token=" + kDemoToken.toUtf8()));
        bool logged = false;
        // The three numbers in the log line are the statuses of the three replies, in the order of
        // the reads.
        for (const LogEntry &e : DebugLog::instance().entries())
            logged = logged || e.message == QStringLiteral("fetchAll: respuestas recibidas (200, 200, 200)");
        QVERIFY(logged);
    }

    // A token that is present but empty must count as none: the status path is never asked, and
    // the flat account read fills the same model, including the figures behind the traffic
    // fraction.
    void anEmptySubscriptionTokenReadsTheFlatAccount() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        runTask(f.store.write(QStringLiteral("auth_token"), QString()));
        runTask(f.notifier.fetchAll());
        QVERIFY(m_sim.requests(kStatus).isEmpty());
        const auto reads = m_sim.requests(kAccount);
        QCOMPARE(reads.size(), 1);
        QVERIFY(reads[0].header("Authorization") != "Bearer " + kDemoSubscription.toUtf8());
        QCOMPARE(f.state().status, AccountStatus::Loaded);
        QCOMPARE(f.state().account->name, QStringLiteral("Demo Qorvane"));
        QCOMPARE(f.state().account->referralCode, QStringLiteral("QORDEMO24"));
        QVERIFY(f.state().account->trafficFraction());
    }

    // A status of 0 means that only the body is replaced. A reply that cannot be read as a device
    // list and a reply with an error status log different lines, but both leave an empty list.
    void aFailedDeviceReadOrOddShapeGivesAnEmptyListAlone_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorLine");
        QTest::newRow("a text") << QByteArray(R"("no devices here")") << 0
                                << "fetchAll: formato inesperado de devices";
        QTest::newRow("not JSON") << QByteArray("<html>") << 0 << "fetchAll: formato inesperado de devices";
        QTest::newRow("a 500") << QByteArray() << 500 << "fetchAll: error al cargar dispositivos";
    }
    void aFailedDeviceReadOrOddShapeGivesAnEmptyListAlone() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, errorLine);
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        m_sim.script(kDevices, status ? statusWithBody(status, body) : bodyOnly(body));
        runTask(f.notifier.fetchAll());
        QCOMPARE(f.state().status, AccountStatus::Loaded);
        QCOMPARE(f.state().account->loyaltyLevel, QStringLiteral("Gold"));
        // The failure stays with its own read: devices are empty while the account and the
        // notifications from the same load are kept.
        QCOMPARE(f.state().devices.size(), 0);
        QCOMPARE(f.state().notifications.size(), 2);
        QCOMPARE(errorLines(errorLine), 1);
    }

    // Unlike a reply whose whole shape is wrong, a value of the wrong kind inside an entry ends
    // the load in the fallback, where the account is built from the signed-in user.
    void aWrongKindAnywhereFallsBackToTheUserAndKeepsTheEarlierLists() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        runTask(f.notifier.fetchAll());
        QCOMPARE(f.state().devices.size(), 2);

        m_sim.script(kDevices, bodyOnly(R"({"devices":[{"id":"only-one"}]})"));
        m_sim.script(kNotifications, bodyOnly(R"([{"id":"n","read":1}])"));
        // The name differs from the backend's, so the check below shows where the account came
        // from. The empty plan name with type "free" makes the notifier supply its own text for
        // the free plan.
        f.signedIn = user("1", "Cached Name", "demo@qorvane.test", "free", "");
        runTask(f.notifier.fetchAll());
        QCOMPARE(f.state().status, AccountStatus::Loaded);
        QCOMPARE(f.state().account->name, QStringLiteral("Cached Name"));
        QCOMPARE(f.state().account->planName, std::optional<QString>(AccountTexts::kPlanFree));
        // The user model holds no loyalty, traffic or expiry, so the fallback gives the lowest
        // level and leaves the other two unset instead of carrying over the "Gold" and the limit
        // of the first load.
        QCOMPARE(f.state().account->loyaltyLevel, QStringLiteral("Bronze"));
        QVERIFY(!f.state().account->trafficLimit);
        QVERIFY(!f.state().account->planExpiry);
        // Still the two devices of the first load and not the single one scripted above: a load
        // that falls back stores no lists.
        QCOMPARE(f.state().devices.size(), 2);
        QCOMPARE(f.state().notifications.size(), 2);
        QCOMPARE(errorLines(QStringLiteral("fetchAll: error inesperado")), 1);
    }

    // The error state needs both to be missing, the account reply and the signed-in user. With a
    // user at hand, the same kind of failure ends as Loaded and clears the earlier error.
    void noAccountAndNoUserIsAnError() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        f.signedIn.reset();
        m_sim.script(kStatus, statusWithBody(500, R"({"message":"down"})"));
        runTask(f.notifier.fetchAll());
        QCOMPARE(f.state().status, AccountStatus::Error);
        QCOMPARE(f.state().error, std::optional<QString>(AccountTexts::kLoadFailed));
        QVERIFY(!f.state().account);

        // Without the backend the signed-in user stands in; without a plan type, "Sin plan".
        f.signedIn = user("1", "Ana", "ana@mail.test");
        m_sim.script(kStatus, BackendSim::Failure::withStatus(503));
        runTask(f.notifier.fetchAll());
        QCOMPARE(f.state().status, AccountStatus::Loaded);
        QVERIFY(!f.state().error);
        QCOMPARE(f.state().account->name, QStringLiteral("Ana"));
        QCOMPARE(f.state().account->planName, std::optional<QString>(AccountTexts::kPlanNone));
    }

    // The limit for one read is 10 seconds on the manual clock: at 9999 ms the load still waits
    // for the devices, and one more millisecond gives them up.
    void aReadThatOutlivesItsLimitCountsAsFailed() {
        ManualClock clock;
        Fixture f(clock, m_sim.baseUrl());
        // This delay runs in real time, apart from the manual clock, so it has to be long enough
        // for the limit to be reached before the answer arrives.
        m_sim.script(kDevices, BackendSim::Failure::delayed(1500));
        auto load = f.notifier.fetchAll();
        // The clock may move only once the device read is under way. Advancing earlier could use
        // up the limit of the account read instead.
        QVERIFY(QTest::qWaitFor([&] { return !m_sim.requests(kDevices).isEmpty(); }, 5000));
        clock.advance(std::chrono::milliseconds(9999));
        // Notifications are not asked for until the device read has ended, one way or the other.
        QVERIFY(m_sim.requests(kNotifications).isEmpty());
        clock.advance(std::chrono::milliseconds(1));
        runTask(std::move(load));
        QCOMPARE(f.state().status, AccountStatus::Loaded);
        QCOMPARE(f.state().devices.size(), 0);
        QCOMPARE(f.state().notifications.size(), 2);
        QCOMPARE(errorLines(QStringLiteral("fetchAll: error al cargar dispositivos")), 1);
        // The read that lost its race is still on the wire: let its late answer end it before the
        // client goes, or its suspended request is never freed.
        QTest::qWait(2000);
    }

    // The name is sent even before a first load, and success then creates no account in the state.
    // The body must hold the trimmed name and nothing else.
    void updateNameTrimsAndNeedsNoAccount() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        QVERIFY(runTask(f.notifier.updateName(QStringLiteral("  Ana María  "))));
        QVERIFY(!f.state().account);
        QVERIFY(!f.state().isSaving);
        const auto patches = m_sim.requests(kAccount);
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches[0].method, QByteArray("PATCH"));
        QCOMPARE(QJsonDocument::fromJson(patches[0].body).object(), QJsonObject({{"name", "Ana María"}}));

        runTask(f.notifier.fetchAll());
        QCOMPARE(f.state().account->name, QStringLiteral("Ana María"));
        QVERIFY(runTask(f.notifier.updateName(QStringLiteral(" Demo "))));
        QCOMPARE(f.state().account->name, QStringLiteral("Demo"));
    }

    // A failed command leaves the loaded account and its status alone and only sets the error
    // text. A later failure replaces that text, a later successful command does not remove it, and
    // the next load does.
    void commandFailuresSetTheErrorThatOnlyALoadClears() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        runTask(f.notifier.fetchAll());
        QSignalSpy changes(&f.notifier, &AccountNotifier::changed);

        // Only the PATCH meets this failure: with a subscription token stored, fetchAll reads the
        // account from the status path.
        m_sim.script(kAccount, BackendSim::Failure::withStatus(500));
        QVERIFY(!runTask(f.notifier.updateName(QStringLiteral("New"))));
        QCOMPARE(f.state().error, std::optional<QString>(AccountTexts::kNameFailed));
        QCOMPARE(f.state().account->name, QStringLiteral("Demo Qorvane"));
        QCOMPARE(f.state().status, AccountStatus::Loaded);
        QVERIFY(!f.state().isSaving);
        QVERIFY(changes.size() >= 2); // saving, then done

        // A later success leaves the earlier failure's text in place.
        QVERIFY(runTask(f.notifier.changePassword(kDemoPassword, QStringLiteral("another-pass-1"))) ==
                std::nullopt);
        QCOMPARE(f.state().error, std::optional<QString>(AccountTexts::kNameFailed));

        m_sim.script(kDelete, BackendSim::Failure::withStatus(500));
        QVERIFY(!runTask(f.notifier.deleteAccount()));
        QCOMPARE(f.state().error, std::optional<QString>(AccountTexts::kDeleteFailed));

        runTask(f.notifier.fetchAll());
        QVERIFY(!f.state().error);
    }

    void changePasswordGivesTheBackendsTextOrAFixedOne_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("status"); // 0: the stand-in judges
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // empty: success
        QTest::newRow("right password") << kDemoPassword << 0 << QByteArray() << QString();
        QTest::newRow("wrong current password")
            << "not-my-password" << 0 << QByteArray() << QStringLiteral("La contraseña actual es incorrecta");
        // The body repeats the wrong-password text on purpose: a 401 must be reported as an
        // expired session whatever the message says.
        QTest::newRow("401 whatever the body")
            << kDemoPassword << 401 << QByteArray(R"({"message":"La contraseña actual es incorrecta"})")
            << AccountTexts::kSessionExpired;
        // An empty message is not shown as it is, and the "error" field does not replace it; the
        // user gets the general text.
        QTest::newRow("empty message with error")
            << kDemoPassword << 422 << QByteArray(R"({"message":"","error":"weak"})")
            << AccountTexts::kGeneric;
    }
    void changePasswordGivesTheBackendsTextOrAFixedOne() {
        QFETCH(QString, current);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        if (status)
            m_sim.script(kPassword, statusWithBody(status, body));
        const std::optional<QString> result =
            runTask(f.notifier.changePassword(current, QStringLiteral("brand-new-pass")));
        // Success is nullopt, which value_or turns into the empty text of the row. The same text
        // must also be in the state, so a caller may read either one.
        QCOMPARE(result.value_or(QString()), text);
        QCOMPARE(f.state().error.value_or(QString()), text);
        const auto sent = m_sim.requests(kPassword);
        // One request only, also after a 401: the change is not sent again.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(sent[0].body).object(),
                 QJsonObject({{"currentPassword", current}, {"newPassword", "brand-new-pass"}}));
        // Neither password ever reaches the debug log.
        for (const LogEntry &e : DebugLog::instance().entries()) {
            // The details are searched as well as the message, since a logged error or request
            // body would end up there.
            QVERIFY(!e.message.contains(current) && !e.details.value_or(QString()).contains(current));
            QVERIFY(!e.message.contains("brand-new-pass") &&
                    !e.details.value_or(QString()).contains("brand-new-pass"));
        }
    }

    void aSuccessfulDeletionAlwaysSignsOutAndAFailedOneNever() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        QSignalSpy finished(&f.notifier, &AccountNotifier::deletionFinished);
        m_sim.script(kDelete, BackendSim::Failure::withStatus(503));
        QVERIFY(!runTask(f.notifier.deleteAccountAndSignOut()));
        QCOMPARE(f.signOuts, 0);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), false);
        QCOMPARE(finished[0][1].toString(), AccountTexts::kDeleteFailed);

        QVERIFY(runTask(f.notifier.deleteAccountAndSignOut()));
        QCOMPARE(f.signOuts, 1);
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished[1][0].toBool(), true);
        QCOMPARE(m_sim.requests(kDelete).last().method, QByteArray("DELETE"));
        // The stand-in's account is gone with its sessions.
        runTask(f.notifier.fetchAll());
        QVERIFY(errorLines(QStringLiteral("fetchAll: error al cargar cuenta")) >= 1);
    }

    // The sign-out callback throws here. runSignOut must turn that into false and one signal with
    // a fixed text instead of letting the exception reach the caller.
    void aSignOutThatCannotClearTheSessionIsReported() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        QSignalSpy failed(&f.notifier, &AccountNotifier::signOutFailed);
        QSignalSpy busy(&f.notifier, &AccountNotifier::signingOutChanged);
        f.signOutFails = true;
        QVERIFY(!runTask(f.notifier.runSignOut()));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0][0].toString(), AccountTexts::kSignOutFailed);
        // Two changes, busy on and busy off: the flag must also be cleared when the sign-out
        // throws, or the notifier would stay busy.
        QCOMPARE(busy.size(), 2);
        QVERIFY(!f.notifier.signingOut());
        f.signOutFails = false;
        QVERIFY(runTask(f.notifier.runSignOut()));
        QCOMPARE(failed.size(), 1);
        // Both attempts reached the callback, so a failed sign-out does not block the next one.
        QCOMPARE(f.signOuts, 2);
    }

    // Covers the three kinds of change in turn: the same person again, nobody, and someone else.
    void aChangeOfUserEmptiesTheStateAndDropsTheEarlierLoad() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        f.notifier.userChanged(true, f.signedIn);
        // userChanged starts the load itself and the test gets no task to wait for, so the state
        // is polled.
        QTRY_COMPARE(f.state().status, AccountStatus::Loaded);
        QCOMPARE(m_sim.requests(kStatus).size(), 1);

        // The same person again (a repeated session check): nothing reloads.
        f.notifier.userChanged(true, f.signedIn);
        QCOMPARE(f.state().status, AccountStatus::Loaded);

        // Signed out while a load runs: empty at once, and the late reply lands nowhere.
        m_sim.script(kStatus, BackendSim::Failure::delayed(400));
        // The task is kept and not awaited, so the load is still waiting for its delayed reply
        // when the person signs out.
        auto late = f.notifier.fetchAll();
        f.notifier.userChanged(false, std::nullopt);
        QCOMPARE(f.state(), AccountState{});
        // Running the old load to its end is the point of the test: its reply arrives after the
        // state was emptied and must not fill it again.
        runTask(std::move(late));
        QCOMPARE(f.state(), AccountState{});

        // Someone else signs in: the state starts empty and fills with the new person's data.
        f.signedIn = user("2", "Otra Persona", "otra@mail.test", "free", "Free");
        // The store still holds the demo subscription token, so a normal status reply would
        // describe the demo account. The 500 makes the load fall back to the new signed-in user.
        m_sim.script(kStatus, statusWithBody(500, {}));
        f.notifier.userChanged(true, f.signedIn);
        // Checked right after the change and before the new load can finish, when leftovers of the
        // previous person would show.
        QVERIFY(!f.state().account || f.state().account->email != QStringLiteral("demo@qorvane.test"));
        QTRY_COMPARE(f.state().status, AccountStatus::Loaded);
        QCOMPARE(f.state().account->name, QStringLiteral("Otra Persona"));
        QCOMPARE(f.state().account->planName, std::optional<QString>(QStringLiteral("Free")));
    }

    // The scope's notifier, wired to the real authentication notifier: nothing is read while
    // nobody is signed in, and one person's account never survives into the next one's session.
    void theScopesNotifierFollowsEverySignInAndSignOut() {
        // Declared before the scope, which gets only a pointer to it, so it is destroyed after
        // everything that uses it.
        SystemClock clock;
        AppScope scope;
        scope.override<Clock>(&clock);
        // The store must be replaced before the client, because the client is built on the store
        // that the scope hands out at that moment.
        scope.override<SecureStore>(std::make_unique<MemorySecureStore>());
        scope.override<SignInClient>(
            std::make_unique<SignInClient>(clock, scope.get<SecureStore>(), m_sim.baseUrl()));
        scope.override<GoogleSignIn>(std::make_unique<NoGoogle>());
        AuthNotifier &auth = scope.get<AuthNotifier>();
        // The notifier is taken before anyone signs in, so the empty state is checked first and
        // the load below can come only from the login that follows.
        AccountNotifier &account = scope.get<AccountNotifier>();
        QCOMPARE(account.state(), AccountState{});

        runTask(auth.login(QStringLiteral("demo@qorvane.test"), kDemoPassword));
        QTRY_COMPARE(account.state().status, AccountStatus::Loaded);
        QCOMPARE(account.state().account->name, QStringLiteral("Demo Qorvane"));
        QCOMPARE(m_sim.requests(kStatus).size(), 1);

        runTask(auth.logout());
        // Compared without waiting: by the time logout has finished, the account must already be
        // gone.
        QCOMPARE(account.state(), AccountState{});

        runTask(auth.registerAccount(QStringLiteral("Otra Persona"), QStringLiteral("otra@mail.test"),
                                     QStringLiteral("otra-pass-123")));
        QCOMPARE(auth.state().status, AuthStatus::Authenticated);
        QTRY_COMPARE(account.state().status, AccountStatus::Loaded);
        QCOMPARE(account.state().account->email, QStringLiteral("otra@mail.test"));
        QCOMPARE(account.state().account->loyaltyLevel, QStringLiteral("Bronze"));
        // Without a subscription token of its own, the flat account read serves the new person.
        QCOMPARE(m_sim.requests(kStatus).size(), 1);
        // The one request to this path is the new person's; the demo person was served by the
        // status path.
        QCOMPARE(m_sim.requests(kAccount).size(), 1);
        QCOMPARE(account.state().deviceCount(), 0);
    }
};

// Runs the tests with an event loop but no GUI application, which is enough for the loopback
// requests and the timers.
QTEST_GUILESS_MAIN(TstAccountNotifier)
#include "tst_account_notifier.moc"
