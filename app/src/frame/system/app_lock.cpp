/*
 * Covers the app after it goes to the background and lifts the cover through a biometric prompt.
 * onLifecycle() starts checkAndLock() on the way out and authenticate() on the way back; unlock()
 * starts the same prompt by hand. The coroutines share m_locked and m_authenticating, which may
 * change during any wait, so they are tested again or held across it.
 */
#include "frame/system/app_lock.h"

#include "core/async/spawn.h"
#include "core/l10n/app_strings.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "shared/services/biometric_service.h"

#include <QPointer>

namespace {
const QString kTag = QStringLiteral("APP");
} // namespace

AppLock::AppLock(BiometricService &biometrics, QObject *parent) : QObject(parent), m_biometrics(biometrics) {}

AppLock::~AppLock() = default;

std::unique_ptr<AppLock> AppLock::provide(AppScope &scope) {
    return std::make_unique<AppLock>(scope.get<BiometricService>());
}

void AppLock::onLifecycle(LifecycleMonitor::State state) {
    // Stored before the switch because checkAndLock() reads it after its wait to learn whether the
    // app has come back.
    m_lifecycle = state;
    switch (state) {
    case LifecycleMonitor::State::Hidden:
    case LifecycleMonitor::State::Paused:
        spawn(checkAndLock(), kTag);
        break;
    case LifecycleMonitor::State::Resumed:
        if (m_locked && !m_authenticating)
            spawn(authenticate(), kTag);
        break;
    case LifecycleMonitor::State::Inactive:
    case LifecycleMonitor::State::Detached:
        break;
    }
}

QCoro::Task<> AppLock::checkAndLock() {
    if (m_locked || !m_biometrics.isEnabled())
        co_return;
    QPointer<AppLock> self(this);
    auto checking = m_biometrics.isAvailable();
    const bool available = co_await std::move(checking);
    // Hidden and Paused can each start a check; the one that finishes second finds the lock set
    // and stops.
    if (!self || m_locked)
        co_return;
    if (!available) {
        DebugLog::instance().log(kTag, QStringLiteral("Bloqueo omitido: autenticacion no disponible"));
        co_return;
    }
    m_locked = true;
    emit changed();
    // The window may have come back while availability was asked.
    if (m_lifecycle == LifecycleMonitor::State::Resumed && !m_authenticating) {
        auto prompting = authenticate();
        co_await std::move(prompting);
    }
}

QCoro::Task<> AppLock::authenticate() {
    if (m_authenticating)
        co_return;
    QPointer<AppLock> self(this);
    // Held until the end, through the second availability check too, so a resume or a button press
    // in between cannot open another prompt.
    m_authenticating = true;
    emit changed();
    bool passed = false;
    try {
        auto prompt = m_biometrics.authenticate(AppStrings::get(QStringLiteral("unlockReason")));
        passed = co_await std::move(prompt);
    } catch (const std::exception &e) {
        // An exception leaves `passed` false, so it is treated like a refused prompt and goes on
        // to the availability check.
        DebugLog::instance().error(kTag, QStringLiteral("Error al desbloquear"), e);
    }
    if (!self)
        co_return;
    bool lift = passed;
    if (!passed) {
        auto checking = m_biometrics.isAvailable();
        const bool available = co_await std::move(checking);
        if (!self)
            co_return;
        // With no way left to authenticate, a lock would shut the person out for good.
        lift = !available;
        if (lift)
            DebugLog::instance().log(kTag, QStringLiteral("Bloqueo retirado: autenticacion no disponible"));
    }
    m_authenticating = false;
    if (lift)
        m_locked = false;
    // Emitted after both flags are settled, so listeners do not see the prompt closed with the
    // lock still waiting to be lifted.
    emit changed();
}

void AppLock::unlock() {
    if (m_locked)
        spawn(authenticate(), kTag);
}
