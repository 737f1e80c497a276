/*
 * Drives two-factor enrolment and the sign-in code checks against the backend, and publishes the
 * outcome as a single state value. A command sets Loading, awaits the reply, then copies the
 * current state, edits the copy and hands it to setState, which emits changed. The start and
 * submit methods run these coroutines through spawn and return a serial that the answer signal
 * repeats. A generation number, taken before the await and compared after it, stops a request
 * begun for one person from writing into the state of the next.
 */
#include "features/account/providers/two_factor_notifier.h"

#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "data/services/sign_in_client.h"
#include "features/account/providers/backend_reply.h"
#include "shared/models/model_format_error.h"

#include <QCborArray>
#include <QJsonObject>
#include <QPointer>

namespace {

const QString kTag = QStringLiteral("2FA");

DebugLog &dlog() {
    return DebugLog::instance();
}

// The set-up reply: no body is an empty object; anything but an object, or backup codes that are
// not a list, is a reply of the wrong shape.
TwoFactorSetupData readSetup(const HttpResponse &response) {
    const QCborValue body = BackendReply::bodyOf(response);
    // The caller still reaches SetupReady in this case, with empty texts and no codes.
    if (body.isNull())
        return {};
    if (!body.isMap())
        throw ModelFormatError(QStringLiteral("the set-up reply must be an object"));
    const QCborMap map = body.toMap();
    TwoFactorSetupData data;
    data.secret = BackendReply::anyText(map.value(QLatin1String("secret"))).value_or(QString());
    data.qrCodeUri = BackendReply::anyText(map.value(QLatin1String("qrCodeUri"))).value_or(QString());
    const QCborValue codes = map.value(QLatin1String("backupCodes"));
    // A missing key reads as undefined and an explicit null as null; both mean there are no codes.
    if (!codes.isUndefined() && !codes.isNull()) {
        if (!codes.isArray())
            throw ModelFormatError(QStringLiteral("backupCodes must be a list"));
        // An element without a text form is kept as the word "null", so the list stays as long as
        // the one received.
        for (const QCborValue &code : codes.toArray())
            data.backupCodes.append(BackendReply::anyText(code).value_or(QStringLiteral("null")));
    }
    return data;
}

// Picks the text for a failed set-up by status first: 401, 409 and 500 upwards have fixed
// messages, so 503 gives the server error text whatever the reply says. Other failures, such as
// 404, use the server's own message if it sent one, else the general text. An empty status equals
// no number, but must be tested before it is dereferenced.
QString setupMessage(const std::exception &e) {
    const std::optional<int> status = BackendReply::statusOf(e);
    if (status == 401)
        return QStringLiteral("Sesion expirada. Inicia sesion de nuevo.");
    if (status == 409)
        return QStringLiteral("2FA ya esta activado.");
    if (status && *status > 499)
        return QStringLiteral("Error del servidor. Intenta mas tarde.");
    return BackendReply::serverMessage(e).value_or(QStringLiteral("Ocurrio un error. Intenta de nuevo."));
}

} // namespace

TwoFactorNotifier::TwoFactorNotifier(SignInClient &client, QObject *parent)
    : QObject(parent), m_client(client) {}

TwoFactorNotifier::~TwoFactorNotifier() = default;

QString TwoFactorNotifier::statusName() const {
    switch (m_state.status) {
    case TwoFactorStatus::Idle:
        return QStringLiteral("idle");
    case TwoFactorStatus::Loading:
        return QStringLiteral("loading");
    case TwoFactorStatus::SetupReady:
        return QStringLiteral("setupReady");
    case TwoFactorStatus::Verified:
        return QStringLiteral("verified");
    case TwoFactorStatus::Error:
        return QStringLiteral("error");
    }
    return {};
}

// The one place that writes m_state. An equal state emits nothing; otherwise the new value is
// stored first, so handlers of changed read it.
void TwoFactorNotifier::setState(const TwoFactorState &next) {
    if (next == m_state)
        return;
    m_state = next;
    emit changed();
}

// Works on a copy of the state, so set-up data and isEnabled survive while a request runs; only
// the old error goes.
void TwoFactorNotifier::startLoading() {
    TwoFactorState next = m_state;
    next.status = TwoFactorStatus::Loading;
    next.error.reset();
    setState(next);
}

void TwoFactorNotifier::ownerChanged(const std::optional<QString> &owner) {
    // The same person again changes nothing. With nobody signed in, a state left by a sign-in
    // check, say Verified, is still emptied when "none" is reported a second time.
    if (owner == m_owner && (owner || m_state == TwoFactorState{}))
        return;
    m_owner = owner;
    // Raised before setState emits changed: a command started by a handler of that signal then
    // takes the new generation and is not dropped.
    ++m_generation;
    setState(TwoFactorState{});
}

// Removes only the message; a status of Error stays until the next command or change of person.
void TwoFactorNotifier::clearError() {
    TwoFactorState next = m_state;
    next.error.reset();
    setState(next);
}

QCoro::Task<> TwoFactorNotifier::setup() {
    // Both are taken before the first suspension, because the object may be destroyed or change
    // owner during the await.
    QPointer<TwoFactorNotifier> self(this);
    const quint64 generation = m_generation;
    startLoading();
    dlog().log(kTag, QStringLiteral("setup: solicitando configuracion..."));
    try {
        HttpRequest request = HttpRequest::get(QStringLiteral("/api/auth/2fa/setup"));
        request.method = "POST";
        auto sending = m_client.send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        // The pointer must be tested first, since m_generation belongs to the object. Loading
        // needs no undoing here: ownerChanged has already reset the state.
        if (!self || generation != m_generation)
            co_return;
        // A reply of the wrong shape throws here and ends in the catch below, like a failed
        // request.
        TwoFactorSetupData data = readSetup(response);
        dlog().log(kTag, QStringLiteral("setup: datos recibidos (secret length: ") +
                             QString::number(data.secret.size()) + QLatin1Char(')'));
        // Copied after the await, so a change made meanwhile, such as clearError, is not
        // overwritten.
        TwoFactorState next = m_state;
        next.status = TwoFactorStatus::SetupReady;
        next.setupData = std::move(data);
        setState(next);
    } catch (const std::exception &e) {
        if (!self || generation != m_generation)
            co_return;
        TwoFactorState next = m_state;
        next.status = TwoFactorStatus::Error;
        if (BackendReply::isHttpFailure(e)) {
            dlog().error(kTag, QStringLiteral("setup: error HTTP ") + BackendReply::statusLabel(e), e);
            next.error = setupMessage(e);
        } else {
            dlog().error(kTag, QStringLiteral("setup: error inesperado"), e);
            next.error = QStringLiteral("No se pudo configurar 2FA. Intenta de nuevo.");
        }
        setState(next);
    }
}

// The code is taken by value so that it lives in the coroutine's frame across the await.
QCoro::Task<bool> TwoFactorNotifier::verify(QString code) {
    auto checking = check(Check::Enrolment, std::move(code));
    co_return co_await std::move(checking);
}

QCoro::Task<bool> TwoFactorNotifier::loginVerify(QString code) {
    auto checking = check(Check::Login, std::move(code));
    co_return co_await std::move(checking);
}

QCoro::Task<bool> TwoFactorNotifier::loginVerifyBackup(QString backupCode) {
    auto checking = check(Check::Backup, std::move(backupCode));
    co_return co_await std::move(checking);
}

// The three code checks share one shape; the code itself never reaches the log (the failure's
// text carries only the kind, the path and the status).
QCoro::Task<bool> TwoFactorNotifier::check(Check kind, QString code) {
    QPointer<TwoFactorNotifier> self(this);
    const quint64 generation = m_generation;
    const bool enrolment = kind == Check::Enrolment;
    const QString op = enrolment              ? QStringLiteral("verify")
                       : kind == Check::Login ? QStringLiteral("loginVerify")
                                              : QStringLiteral("loginVerifyBackup");
    // Both sign-in checks post to the same path; the JSON key chosen below, code or backupCode,
    // tells them apart.
    const QString path =
        enrolment ? QStringLiteral("/api/auth/2fa/verify") : QStringLiteral("/api/auth/2fa/login-verify");
    const QString fallback = enrolment              ? QStringLiteral("Codigo invalido. Intenta de nuevo.")
                             : kind == Check::Login ? QStringLiteral("Codigo invalido.")
                                                    : QStringLiteral("Codigo de respaldo invalido.");
    // A failed check returns to the step where a code can be entered again instead of going to
    // Error, so the failure shows in the error text and not in the status.
    const TwoFactorStatus failedStatus = enrolment ? TwoFactorStatus::SetupReady : TwoFactorStatus::Idle;

    startLoading();
    dlog().log(kTag, enrolment ? QStringLiteral("verify: verificando codigo...")
                     : kind == Check::Login
                         ? QStringLiteral("loginVerify: verificando codigo de login...")
                         : QStringLiteral("loginVerifyBackup: verificando codigo de respaldo..."));
    const QString key = kind == Check::Backup ? QStringLiteral("backupCode") : QStringLiteral("code");
    try {
        auto sending = m_client.send(HttpRequest::json("POST", path, QJsonObject{{key, code}}));
        // The reply's content is not read: a send that does not throw counts as acceptance.
        co_await std::move(sending);
        // False here means the answer no longer concerns the current person, even if the backend
        // accepted the code.
        if (!self || generation != m_generation)
            co_return false;
        dlog().log(kTag, enrolment ? QStringLiteral("verify: codigo verificado, 2FA activado")
                                   : op + QStringLiteral(": verificado exitosamente"));
        TwoFactorState next = m_state;
        next.status = TwoFactorStatus::Verified;
        // A sign-in check leaves the flag as it was; only a confirmed enrolment sets it.
        if (enrolment)
            next.isEnabled = true;
        setState(next);
        co_return true;
    } catch (const std::exception &e) {
        if (!self || generation != m_generation)
            co_return false;
        TwoFactorState next = m_state;
        next.status = failedStatus;
        if (BackendReply::isHttpFailure(e)) {
            dlog().error(
                kTag,
                op + QStringLiteral(": error HTTP") +
                    (kind == Check::Backup ? QString() : QLatin1Char(' ') + BackendReply::statusLabel(e)),
                e);
            next.error = BackendReply::serverMessage(e).value_or(fallback);
        } else {
            dlog().error(kTag, op + QStringLiteral(": error inesperado"), e);
            next.error = QStringLiteral("Error al verificar. Intenta de nuevo.");
        }
        setState(next);
    }
    co_return false;
}

// QCoro tasks start when called, so the state has already left its old status for Loading when the
// serial is returned.
int TwoFactorNotifier::startSetup() {
    const int serial = ++m_lastSerial;
    QPointer<TwoFactorNotifier> self(this);
    // The lambda captures nothing and takes its values as parameters: parameters are kept in the
    // coroutine frame, while captures would die with the temporary lambda at the first suspension.
    spawn(
        [](QPointer<TwoFactorNotifier> self, int serial) -> QCoro::Task<> {
            auto running = self->setup();
            co_await std::move(running);
            // Sent after a failure or a change of person too, so the receiver must read the state
            // for the outcome.
            if (self)
                emit self->setupFinished(serial);
        }(self, serial),
        kTag);
    return serial;
}

namespace {
// Shared launcher of the three code checks. The serial comes from the same counter as startSetup:
// if that returned 1, the next submitted code gets 2.
template <typename Run> int submitCheck(TwoFactorNotifier *notifier, int serial, Run run) {
    QPointer<TwoFactorNotifier> self(notifier);
    spawn(
        [](QPointer<TwoFactorNotifier> self, int serial, Run run) -> QCoro::Task<> {
            auto running = run(*self);
            const bool ok = co_await std::move(running);
            if (self)
                emit self->codeChecked(serial, ok);
        }(self, serial, std::move(run)),
        kTag);
    return serial;
}
} // namespace

// The lambda holds its own copy of the text, so nothing refers to the caller's string afterwards.
int TwoFactorNotifier::submitCode(const QString &code) {
    return submitCheck(this, ++m_lastSerial, [code](TwoFactorNotifier &n) { return n.verify(code); });
}

int TwoFactorNotifier::submitLoginCode(const QString &code) {
    return submitCheck(this, ++m_lastSerial, [code](TwoFactorNotifier &n) { return n.loginVerify(code); });
}

int TwoFactorNotifier::submitBackupCode(const QString &backupCode) {
    return submitCheck(this, ++m_lastSerial,
                       [backupCode](TwoFactorNotifier &n) { return n.loginVerifyBackup(backupCode); });
}
