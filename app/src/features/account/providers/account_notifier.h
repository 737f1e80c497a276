#pragma once

#include "data/models/user_model.h"
#include "features/account/providers/account_state.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppScope;
class Clock;
class QJSEngine;
class QQmlEngine;
class SecureStore;
class SignInClient;
struct HttpRequest;
struct HttpResponse;

// The signed-in person's account as the backend reports it, and the commands that change it.
// Kept for the whole run; its state belongs to one person: when the signed-in user changes
// (sign-out, or someone else signs in) it starts again empty, and a load still under way for the
// previous person lands nowhere.
//
//   fetchAll        Initial|Loaded|Error -> Loading -> Loaded (account from the backend, else built
//                   from the signed-in user) | Error (neither); clears `error`. Three reads, one
//                   after the other, each limited to Timings::readLimit.
//   updateName / changePassword / deleteAccount
//                   leave `status` alone; `isSaving` while they run; a failure sets `error`.
//
// QML: the singleton `Account`. Read `Account.state` (`loading`, `loaded`, `failed`, `account`,
// `deviceCount`, `isSaving`) and `Account.signingOut`; call refresh, saveName (answers with
// nameSaved), submitPasswordChange (answers with passwordChangeFinished), deleteAndSignOut
// (answers with deletionFinished) and signOut (signOutFailed when the session could not be ended).
class AccountNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(AccountState state READ state NOTIFY changed)
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY signingOutChanged)

public:
    struct Timings {
        // Each of the three reads of a load; the client's own limits are longer.
        std::chrono::milliseconds readLimit{10000};
    };
    struct Deps {
        SignInClient &client;
        SecureStore &store;
        Clock &clock;
        // The person signed in right now; none when nobody is.
        std::function<std::optional<UserModel>()> currentUser;
        // Ends the session everywhere (the authentication notifier's sign-out); throws when the
        // local session could not be cleared.
        std::function<QCoro::Task<>()> signOut;
        Timings timings{};
    };

    explicit AccountNotifier(Deps deps, QObject *parent = nullptr);
    ~AccountNotifier() override;

    static std::unique_ptr<AccountNotifier> provide(AppScope &scope);

    const AccountState &state() const { return m_state; }
    bool signingOut() const { return m_signingOut; }

    // Commands. None of them throws.
    QCoro::Task<> fetchAll();
    QCoro::Task<bool> updateName(QString name);
    // None on success, else the text to show.
    QCoro::Task<std::optional<QString>> changePassword(QString currentPassword, QString newPassword);
    QCoro::Task<bool> deleteAccount();
    // Deletes the account and, once that succeeded, always signs out (whatever page is shown).
    QCoro::Task<bool> deleteAccountAndSignOut();
    // Signs out; false (and signOutFailed) when the local session could not be cleared.
    QCoro::Task<bool> runSignOut();

    // The sign-in state changed. Nobody signed in: back to the empty state. Someone other than the
    // person of the current state: the empty state and a new load.
    void userChanged(bool signedIn, const std::optional<UserModel> &user);

    // For QML: each starts the command above and returns at once.
    Q_INVOKABLE void refresh();
    // Each returns the serial its answer signal carries, so a view answers only its own request.
    Q_INVOKABLE int saveName(const QString &name);
    Q_INVOKABLE int submitPasswordChange(const QString &currentPassword, const QString &newPassword);
    Q_INVOKABLE void deleteAndSignOut();
    Q_INVOKABLE void signOut();

signals:
    void changed();
    void signingOutChanged();
    // `error` is the failure's message, empty on success.
    void nameSaved(int serial, bool ok, const QString &error);
    // Empty on success, else the text to show.
    void passwordChangeFinished(int serial, const QString &error);
    void deletionFinished(bool ok, const QString &error);
    void signOutFailed(const QString &message);

private:
    void setState(AccountState next);
    void setSaving(bool saving, std::optional<QString> error = std::nullopt);
    // One read of a load within the read limit; none (logged as `failureLog`) on any failure.
    QCoro::Task<std::optional<HttpResponse>> readWithinLimit(HttpRequest request, QString failureLog);
    QCoro::Task<std::optional<HttpResponse>> readAccount();
    std::optional<AccountData> fallbackFromUser() const;

    SignInClient &m_client;
    SecureStore &m_store;
    Clock &m_clock;
    std::function<std::optional<UserModel>()> m_currentUser;
    std::function<QCoro::Task<>()> m_signOut;
    Timings m_timings;
    AccountState m_state;
    // Whose state this is (user id and e-mail); none while nobody is signed in.
    std::optional<QString> m_owner;
    // Raised at each change of user: work started for an earlier person leaves the state alone.
    quint64 m_generation = 0;
    bool m_signingOut = false;
    int m_lastSerial = 0;
};
