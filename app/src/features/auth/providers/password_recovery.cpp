/*
 * Runs one reset request at a time and turns its outcome into state for the screen. A refusal and
 * an exception set different error keys, and success records the address.
 */
#include "features/auth/providers/password_recovery.h"

#include "core/async/spawn.h"

namespace {
const QString kSendError = QStringLiteral("resetEmailSendError");
const QString kGenericError = QStringLiteral("errorGeneric");
} // namespace

PasswordRecovery::PasswordRecovery(SendReset sendReset, QObject *parent)
    : QObject(parent), m_sendReset(std::move(sendReset)) {}

void PasswordRecovery::submit(const QString &email) {
    if (m_busy)
        return;
    spawn(send(email), QStringLiteral("AUTH"));
}

void PasswordRecovery::backToForm() {
    // Remembered before the reset, so that sentChanged fires only if the flag really flips.
    const bool wasSent = m_sent;
    m_sent = false;
    m_errorKey.clear();
    emit changed();
    if (wasSent)
        emit sentChanged();
}

QCoro::Task<> PasswordRecovery::send(QString email) {
    // Checked again because send is public and can be awaited without going through submit.
    if (m_busy)
        co_return;
    const QString address = email.trimmed();
    m_busy = true;
    m_errorKey.clear();
    emit changed();

    // Lives in the coroutine frame, so it can still be read after the object is destroyed; no
    // member may be touched before it is checked.
    QPointer<PasswordRecovery> self(this);
    bool accepted = false;
    bool failed = false;
    try {
        accepted = co_await m_sendReset(address);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return; // the screen closed while the request ran
    m_busy = false;
    if (failed) {
        m_errorKey = kGenericError;
    } else if (accepted) {
        m_sentAddress = address;
        m_sent = true;
    } else {
        m_errorKey = kSendError;
    }
    emit changed();
    if (m_sent)
        emit sentChanged();
}
