/*
 * Loads the signed-in user's account, devices and notifications over HTTP, runs the commands that
 * change the account, and publishes the result as one AccountState value. userChanged empties that
 * state and starts fetchAll, which sends its reads one after another and builds the next state
 * from the replies. Work that waits on the network keeps a QPointer and the m_generation it
 * started with, and checks both before it writes to the state. The QML wrappers spawn these
 * coroutines and report through signals, with a serial where a view must match an answer to its
 * request.
 */
#include "features/account/providers/account_notifier.h"

#include "core/async/clock.h"
#include "core/async/spawn.h"
#include "core/async/with_timeout.h"
#include "core/http/http_exception.h"
#include "core/json/strict_json.h"
#include "core/scope/app_scope.h"
#include "data/services/secure_store.h"
#include "data/services/sign_in_client.h"
#include "data/services/storage_keys.h"
#include "features/account/utils/account_texts.h"

#include <QJsonObject>
#include <QPointer>

namespace {

const QString kTag = QStringLiteral("ACCOUNT");

DebugLog &dlog() {
    return DebugLog::instance();
}

QString typeName(const QCborValue &value) {
    if (value.isMap())
        return QStringLiteral("Map");
    if (value.isArray())
        return QStringLiteral("List");
    if (value.isString())
        return QStringLiteral("String");
    if (value.isInteger())
        return QStringLiteral("int");
    if (value.isDouble())
        return QStringLiteral("double");
    if (value.isBool())
        return QStringLiteral("bool");
    // Also the answer for whatever the tests above did not match, such as an undefined value, not
    // just for a JSON null.
    return QStringLiteral("Null");
}

// What a body of an unexpected shape was, without its content: a device body may carry links.
QString shapeOf(const QCborValue &value) {
    QString shape = typeName(value);
    // Only the length of a string is added: a body of 12 characters gives "String (12
    // caracteres)".
    if (value.isString())
        shape +=
            QStringLiteral(" (") + QString::number(value.toString().size()) + QStringLiteral(" caracteres)");
    return shape;
}

QString statusOf(const std::optional<HttpResponse> &reply) {
    return reply ? QString::number(reply->status) : QStringLiteral("null");
}

// "HttpException (422)": the failure's type and the reply's status.
QString failureLabel(const HttpException &e) {
    const std::optional<int> status = e.statusCode();
    return QStringLiteral("HttpException (") + (status ? QString::number(*status) : QStringLiteral("null")) +
           QLatin1Char(')');
}

} // namespace

// The client, store and clock are kept as references, so they must outlive the notifier. The two
// callbacks may be empty: both are tested before they are called.
AccountNotifier::AccountNotifier(Deps deps, QObject *parent)
    : QObject(parent), m_client(deps.client), m_store(deps.store), m_clock(deps.clock),
      m_currentUser(std::move(deps.currentUser)), m_signOut(std::move(deps.signOut)),
      m_timings(deps.timings) {}

AccountNotifier::~AccountNotifier() = default;

void AccountNotifier::setState(AccountState next) {
    // An equal state emits nothing, so bindings are not evaluated again for a write that changes
    // no field.
    if (next == m_state)
        return;
    m_state = std::move(next);
    emit changed();
}

// Without an `error` the text already in the state stays; passing none does not clear it. fetchAll
// and a change of user are what reset it.
void AccountNotifier::setSaving(bool saving, std::optional<QString> error) {
    AccountState next = m_state;
    next.isSaving = saving;
    if (error)
        next.error = std::move(error);
    setState(std::move(next));
}

// --- change of user ---

void AccountNotifier::userChanged(bool signedIn, const std::optional<UserModel> &user) {
    if (!signedIn || !user) {
        // Already empty: no signal, log line or new generation. The state is compared as well as
        // the owner, because refresh() can fill it while no owner is set.
        if (!m_owner && m_state == AccountState{})
            return;
        m_owner.reset();
        // Makes a load or command still waiting fail its generation check, so it cannot refill the
        // state emptied on the next line.
        ++m_generation;
        setState(AccountState{});
        dlog().log(kTag, QStringLiteral("userChanged: sin usuario, datos de cuenta vaciados"));
        return;
    }
    // The line break keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise
    // give the same key. A new name or plan leaves the key unchanged and so starts no load, while
    // a new e-mail does.
    const QString owner = user->id + QLatin1Char('\n') + user->email;
    if (m_owner == owner)
        return;
    m_owner = owner;
    // Must come before fetchAll is called below, which copies the generation at its start and
    // would otherwise count as outdated.
    ++m_generation;
    // Emptied before the load starts, since fetchAll copies the current state into its Loading
    // state and would carry the previous person's account along.
    setState(AccountState{});
    dlog().log(kTag, QStringLiteral("userChanged: nuevo usuario, cargando su cuenta"));
    spawn(fetchAll(), kTag);
}

// --- load ---

QCoro::Task<std::optional<HttpResponse>> AccountNotifier::readWithinLimit(HttpRequest request,
                                                                          QString failureLog) {
    try {
        // No value from the race means that the limit passed first. That case and an exception
        // both end as none, so fetchAll needs no error handling around its reads.
        auto race = withTimeout(m_clock, m_client.send(std::move(request)), m_timings.readLimit);
        std::optional<HttpResponse> response = co_await std::move(race);
        if (!response)
            dlog().error(kTag, failureLog,
                         QStringLiteral("sin respuesta en ") + QString::number(m_timings.readLimit.count()) +
                             QStringLiteral(" ms"));
        co_return response;
    } catch (const std::exception &e) {
        dlog().error(kTag, failureLog, e);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<HttpResponse>> AccountNotifier::readAccount() {
    const QString failureLog = QStringLiteral("fetchAll: error al cargar cuenta");
    std::optional<QString> token;
    // The token decides which endpoint is asked. If the store cannot be read, no request is sent
    // and the account counts as unread, which leaves fetchAll with the fallback. This step is not
    // covered by the read limit.
    try {
        token = co_await m_store.read(QString::fromLatin1(SecureKey::authToken));
    } catch (const std::exception &e) {
        dlog().error(kTag, failureLog, e);
        co_return std::nullopt;
    }
    HttpRequest request;
    // An empty token is treated like a missing one; otherwise the request would carry a bare
    // "Bearer " header.
    if (token && !token->isEmpty()) {
        request = HttpRequest::get(QStringLiteral("/api/extension/status"));
        // Takes the place of the client's base bearer for this request alone.
        request.headers.set("Authorization", "Bearer " + token->toUtf8());
    } else {
        request = HttpRequest::get(QStringLiteral("/api/dashboard/account"));
    }
    auto reading = readWithinLimit(std::move(request), failureLog);
    std::optional<HttpResponse> response = co_await std::move(reading);
    co_return response;
}

std::optional<AccountData> AccountNotifier::fallbackFromUser() const {
    const std::optional<UserModel> user = m_currentUser ? m_currentUser() : std::nullopt;
    if (!user)
        return std::nullopt;
    // value_or turns a missing plan type into an empty string, so the last argument tells the
    // helper whether there was one at all.
    const QString label = AccountTexts::fallbackPlanLabel(
        user->planName.value_or(QString()), user->planType.value_or(QString()), user->planType.has_value());
    dlog().log(kTag, QStringLiteral("_buildFallbackFromAuth: usando datos en cache (plan: ") + label +
                         QLatin1Char(')'));
    // Only these three fields are known from the user; the others keep the defaults of
    // AccountData.
    AccountData account;
    account.name = user->name;
    account.email = user->email;
    account.planName = label;
    return account;
}

QCoro::Task<> AccountNotifier::fetchAll() {
    QPointer<AccountNotifier> self(this);
    const quint64 generation = m_generation;
    // `self` is tested first because m_generation is read through `this`, which must not be
    // touched once the object is gone. Example: a load started at generation 3 stops when
    // userChanged has raised it to 4.
    auto stillCurrent = [&self, generation, this] { return self && generation == m_generation; };

    // Starts from a copy, so the earlier account and lists stay on view and a running command
    // keeps its isSaving.
    AccountState loading = m_state;
    loading.status = AccountStatus::Loading;
    loading.error.reset();
    setState(std::move(loading));
    dlog().log(kTag, QStringLiteral("fetchAll: cargando datos de cuenta..."));

    // The reads run in sequence, so their limits add up: with the default of 10000 ms, three
    // stalled requests take about 30 seconds.
    auto accountRead = readAccount();
    const std::optional<HttpResponse> accountReply = co_await std::move(accountRead);
    // Checked after each wait, so a change of user also spares the requests not yet sent.
    if (!stillCurrent())
        co_return;
    auto devicesRead = readWithinLimit(HttpRequest::get(QStringLiteral("/api/dashboard/devices")),
                                       QStringLiteral("fetchAll: error al cargar dispositivos"));
    const std::optional<HttpResponse> devicesReply = co_await std::move(devicesRead);
    if (!stillCurrent())
        co_return;
    auto notificationsRead = readWithinLimit(HttpRequest::get(QStringLiteral("/api/dashboard/notifications")),
                                             QStringLiteral("fetchAll: error al cargar notificaciones"));
    const std::optional<HttpResponse> notificationsReply = co_await std::move(notificationsRead);
    if (!stillCurrent())
        co_return;
    dlog().log(kTag, QStringLiteral("fetchAll: respuestas recibidas (") + statusOf(accountReply) +
                         QStringLiteral(", ") + statusOf(devicesReply) + QStringLiteral(", ") +
                         statusOf(notificationsReply) + QLatin1Char(')'));

    // One handler covers all three bodies: an exception while reading the notifications also
    // discards the account and devices already parsed here, and the handler falls back to the
    // signed-in user.
    try {
        // One time for the whole load, so the account and all notifications are measured against
        // the same moment.
        const QDateTime now = m_clock.wallNow();
        std::optional<AccountData> account;
        if (accountReply)
            account =
                AccountData::fromJson(AccountJson::normalise(StrictJson::parseBody(accountReply->body)), now);
        // Reached without an account when the read gave no reply; the user's own data then stands
        // in, and the load can still end as Loaded.
        if (!account)
            account = fallbackFromUser();

        QList<DeviceEntry> devices;
        if (devicesReply) {
            const QCborValue body = StrictJson::parseBody(devicesReply->body);
            dlog().log(kTag, QStringLiteral("fetchAll: devices response type=") + typeName(body));
            const auto entries = AccountJson::entriesOf(body, QStringLiteral("devices"));
            // An unexpected shape is logged and counts as an empty list; it does not fail the
            // load.
            if (!entries)
                dlog().error(kTag, QStringLiteral("fetchAll: formato inesperado de devices"), shapeOf(body));
            for (const QCborMap &entry : entries.value_or(QList<QCborMap>()))
                devices.append(DeviceEntry::fromJson(entry));
        }
        QList<NotificationEntry> notifications;
        if (notificationsReply) {
            const QCborValue body = StrictJson::parseBody(notificationsReply->body);
            dlog().log(kTag, QStringLiteral("fetchAll: notifications response type=") + typeName(body));
            const auto entries = AccountJson::entriesOf(body, QStringLiteral("notifications"));
            if (!entries)
                dlog().error(kTag, QStringLiteral("fetchAll: formato inesperado de notifications"),
                             shapeOf(body));
            for (const QCborMap &entry : entries.value_or(QList<QCborMap>()))
                notifications.append(NotificationEntry::fromJson(entry, now));
        }
        dlog().log(kTag, QStringLiteral("fetchAll: ") + QString::number(devices.size()) +
                             QStringLiteral(" dispositivos, ") + QString::number(notifications.size()) +
                             QStringLiteral(" notificaciones"));

        // Copied again after the waits rather than reusing the Loading state, so an isSaving or
        // error set by a command in the meantime is kept.
        AccountState next = m_state;
        // The account alone decides between Error and Loaded. On Error the lists just read are
        // dropped and those already in the state stay; on Loaded a failed devices or notifications
        // read shows as an empty list.
        if (!account) {
            next.status = AccountStatus::Error;
            next.error = AccountTexts::kLoadFailed;
        } else {
            next.status = AccountStatus::Loaded;
            next.account = std::move(account);
            next.devices = std::move(devices);
            next.notifications = std::move(notifications);
        }
        setState(std::move(next));
    } catch (const std::exception &e) {
        dlog().error(kTag, QStringLiteral("fetchAll: error inesperado"), e);
        // Devices and notifications are not assigned in this handler, so those of the state before
        // the load remain beside the fallback account.
        AccountState next = m_state;
        if (std::optional<AccountData> fallback = fallbackFromUser()) {
            dlog().log(kTag, QStringLiteral("fetchAll: usando datos del usuario en cache como fallback"));
            next.status = AccountStatus::Loaded;
            next.account = std::move(fallback);
        } else {
            next.status = AccountStatus::Error;
            next.error = AccountTexts::kLoadFailed;
        }
        setState(std::move(next));
    }
}

// --- commands ---

QCoro::Task<bool> AccountNotifier::updateName(QString name) {
    QPointer<AccountNotifier> self(this);
    const quint64 generation = m_generation;
    setSaving(true);
    dlog().log(kTag, QStringLiteral("updateName: cambiando nombre a \"") + name + QLatin1Char('"'));
    // The same trimmed text goes to the backend and into the local account, so both agree: "  Ana
    // " is sent and shown as "Ana".
    const QString trimmed = name.trimmed();
    bool ok = true;
    try {
        HttpRequest request = HttpRequest::json("PATCH", QStringLiteral("/api/dashboard/account"),
                                                QJsonObject{{QStringLiteral("name"), trimmed}});
        // The reply is not looked at: returning without an exception is what counts as success,
        // here and in the other commands.
        co_await m_client.send(std::move(request));
    } catch (const std::exception &e) {
        dlog().error(kTag, QStringLiteral("updateName: error"), e);
        ok = false;
    }
    // isSaving needs no reset here after a change of user, since userChanged has already put a
    // fresh state in place. The caller still learns the outcome.
    if (!self || generation != m_generation)
        co_return ok;
    if (!ok) {
        setSaving(false, AccountTexts::kNameFailed);
        co_return false;
    }
    // The new name and the end of saving go out in one setState, so views see a single change. If
    // no account is loaded, just isSaving is cleared.
    AccountState next = m_state;
    if (next.account)
        next.account = next.account->withName(trimmed);
    next.isSaving = false;
    setState(std::move(next));
    dlog().log(kTag, QStringLiteral("updateName: nombre actualizado"));
    co_return true;
}

QCoro::Task<std::optional<QString>> AccountNotifier::changePassword(QString currentPassword,
                                                                    QString newPassword) {
    QPointer<AccountNotifier> self(this);
    const quint64 generation = m_generation;
    setSaving(true);
    dlog().log(kTag, QStringLiteral("changePassword: cambiando contrasena"));
    std::optional<QString> failure;
    try {
        HttpRequest request =
            HttpRequest::json("POST", QStringLiteral("/api/dashboard/account/password"),
                              QJsonObject{{QStringLiteral("currentPassword"), currentPassword},
                                          {QStringLiteral("newPassword"), newPassword}});
        co_await m_client.send(std::move(request));
    } catch (const HttpException &e) {
        // The failure's text names the path and status only, never the body with both passwords.
        dlog().error(kTag, QStringLiteral("changePassword: ") + failureLabel(e), e);
        failure = AccountTexts::mapError(e);
    } catch (const std::exception &e) {
        dlog().error(kTag, QStringLiteral("changePassword: error inesperado"), e);
        failure = AccountTexts::kPasswordFailed;
    }
    if (!failure)
        dlog().log(kTag, QStringLiteral("changePassword: contrasena actualizada"));
    // With no failure this passes none, which ends the saving and leaves `error` as it was.
    if (self && generation == m_generation)
        setSaving(false, failure);
    co_return failure;
}

QCoro::Task<bool> AccountNotifier::deleteAccount() {
    QPointer<AccountNotifier> self(this);
    const quint64 generation = m_generation;
    setSaving(true);
    dlog().log(kTag, QStringLiteral("deleteAccount: eliminando cuenta"));
    bool ok = true;
    try {
        HttpRequest request = HttpRequest::get(QStringLiteral("/api/dashboard/account/delete"));
        // Replaces the method set by get(); it must happen before the request is moved into
        // send().
        request.method = "DELETE";
        co_await m_client.send(std::move(request));
        dlog().log(kTag, QStringLiteral("deleteAccount: cuenta eliminada"));
    } catch (const std::exception &e) {
        dlog().error(kTag, QStringLiteral("deleteAccount: error"), e);
        ok = false;
    }
    if (self && generation == m_generation)
        setSaving(false, ok ? std::nullopt : std::optional<QString>(AccountTexts::kDeleteFailed));
    co_return ok;
}

QCoro::Task<bool> AccountNotifier::deleteAccountAndSignOut() {
    QPointer<AccountNotifier> self(this);
    auto deleting = deleteAccount();
    const bool deleted = co_await std::move(deleting);
    if (!self)
        co_return deleted;
    // Sent before the sign-out starts, so it reports the deletion alone. A sign-out that fails
    // afterwards is told by signOutFailed and does not change the returned value.
    emit deletionFinished(deleted, deleted ? QString() : AccountTexts::kDeleteFailed);
    if (deleted) {
        // The server account is gone: the session must go too, whatever page is shown by now.
        auto signingOut = runSignOut();
        co_await std::move(signingOut);
    }
    co_return deleted;
}

QCoro::Task<bool> AccountNotifier::runSignOut() {
    // A second call while one is running, or a missing callback, returns false without any signal.
    // The flag is set before the first wait, so two calls cannot both pass.
    if (m_signingOut || !m_signOut)
        co_return false;
    QPointer<AccountNotifier> self(this);
    m_signingOut = true;
    emit signingOutChanged();
    bool ok = true;
    try {
        auto ending = m_signOut();
        co_await std::move(ending);
    } catch (const std::exception &e) {
        dlog().error(kTag, QStringLiteral("signOut: la sesion local no se pudo cerrar"), e);
        ok = false;
    }
    // Only the object's life is checked, not the generation: a sign-out itself can raise it
    // through userChanged, and a check would then leave m_signingOut set and block later
    // sign-outs.
    if (!self)
        co_return ok;
    // Cleared before signOutFailed goes out, so a handler of that signal can call signOut() again
    // at once.
    m_signingOut = false;
    emit signingOutChanged();
    if (!ok)
        emit signOutFailed(AccountTexts::kSignOutFailed);
    co_return ok;
}

// --- QML wrappers ---

void AccountNotifier::refresh() {
    spawn(fetchAll(), kTag);
}

int AccountNotifier::saveName(const QString &name) {
    // The first request gets 1. The counter is shared with submitPasswordChange, so a name save
    // and a password change never carry the same serial close together.
    const int serial = ++m_lastSerial;
    // The lambda captures nothing and takes everything as parameters by value. Parameters are
    // copied into the coroutine frame, while captures would die with the temporary lambda at the
    // end of this statement, before the wait is over.
    spawn(
        [](QPointer<AccountNotifier> self, QString name, int serial) -> QCoro::Task<> {
            // A QCoro task runs at once up to its first wait, so `self` is still set here; after
            // the wait it has to be tested.
            auto saving = self->updateName(name);
            const bool ok = co_await std::move(saving);
            if (self)
                emit self->nameSaved(serial, ok, ok ? QString() : AccountTexts::kNameFailed);
        }(this, name, serial),
        kTag);
    return serial;
}

int AccountNotifier::submitPasswordChange(const QString &currentPassword, const QString &newPassword) {
    const int serial = ++m_lastSerial;
    spawn(
        [](QPointer<AccountNotifier> self, QString current, QString next, int serial) -> QCoro::Task<> {
            auto changing = self->changePassword(current, next);
            const std::optional<QString> failure = co_await std::move(changing);
            // The signal has no separate success flag: an empty text means that the password was
            // changed.
            if (self)
                emit self->passwordChangeFinished(serial, failure.value_or(QString()));
        }(this, currentPassword, newPassword, serial),
        kTag);
    return serial;
}

void AccountNotifier::deleteAndSignOut() {
    // The task's result is dropped; views learn it from deletionFinished.
    spawn(deleteAccountAndSignOut(), kTag);
}

void AccountNotifier::signOut() {
    spawn(runSignOut(), kTag);
}
