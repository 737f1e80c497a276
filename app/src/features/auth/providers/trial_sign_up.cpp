/*
 * Runs the quick sign-up as a coroutine that picks between creating the account and signing in to
 * one created earlier. The busy flag admits one run at a time, while the per-address password and
 * the set of created addresses carry over from a failed run to its retry.
 */
#include "features/auth/providers/trial_sign_up.h"

#include "core/async/spawn.h"

#include <QPointer>

TrialSignUp::TrialSignUp(Deps deps, QObject *parent) : QObject(parent), m_deps(std::move(deps)) {}

void TrialSignUp::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void TrialSignUp::submit(const QString &email) {
    if (m_busy)
        return;
    spawn(run(email), QStringLiteral("AUTH"));
}

QCoro::Task<> TrialSignUp::run(QString email) {
    if (m_busy)
        co_return;
    const QString address = email.trimmed();
    setBusy(true);
    m_deps.clearError();

    auto known = m_passwords.constFind(address);
    if (known == m_passwords.cend())
        known = m_passwords.insert(address, m_deps.generator.generate());
    // Copied before the first suspension, because this object and its hash may be gone when the
    // coroutine resumes.
    const QString password = *known;

    QPointer<TrialSignUp> self(this);
    try {
        if (m_created.contains(address)) {
            co_await m_deps.signIn(address, password);
        } else {
            const bool created = co_await m_deps.signUp(address, address, password);
            // Left unrecorded on false or an exception, so the next submit signs up again with the
            // same password.
            if (self && created)
                m_created.insert(address);
        }
    } catch (...) {
        if (self)
            setBusy(false);
        throw;
    }
    if (self)
        setBusy(false);
}
