/*
 * Combines the platform's biometric checks with one stored switch, and holds the last answers for
 * the screens. Turning the lock on runs isAvailable(), then authenticate(), then the store write,
 * and a false answer stops the steps after it. setEnabled() itself changes only the store; the
 * held values change in load() and enableFromView(), the coroutines that refresh() and
 * setEnabledFromView() start through spawn.
 */
#include "shared/services/biometric_service.h"

#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/preference_write_error.h"
#include "data/services/prefs.h"
#include "platform/local_authenticator.h"

#include <QPointer>

namespace {

const QString kTag = QStringLiteral("BIOMETRIC");
const QString kKey = prefKey(Prefs::biometricLockEnabled);

} // namespace

BiometricService::BiometricService(LocalAuthenticator &platform, PreferenceStore &prefs, QObject *parent)
    : QObject(parent), m_platform(platform), m_prefs(prefs) {}

BiometricService::~BiometricService() = default;

std::unique_ptr<BiometricService> BiometricService::provide(AppScope &scope) {
    return std::make_unique<BiometricService>(scope.get<LocalAuthenticator>(), scope.get<PreferenceStore>());
}

QCoro::Task<bool> BiometricService::authenticate(QString reason) {
    try {
        // The call and the await both sit inside the try, so a LocalAuthError from either ends as
        // false; another exception type passes on to the awaiting caller.
        auto prompt = m_platform.authenticate(reason, LocalAuthenticator::Options{});
        co_return co_await std::move(prompt);
    } catch (const LocalAuthError &e) {
        DebugLog::instance().error(kTag, QStringLiteral("authenticate: error de la plataforma"), e);
    }
    co_return false;
}

bool BiometricService::isEnabled() const {
    return m_prefs.get(Prefs::biometricLockEnabled);
}

QCoro::Task<bool> BiometricService::setEnabled(bool enabled) {
    PreferenceStore &prefs = m_prefs;
    if (enabled) {
        // Asked before the prompt, so a device that cannot check biometrics never shows one.
        auto checking = isAvailable();
        const bool available = co_await std::move(checking);
        if (!available)
            co_return false;
        auto prompt = authenticate(kEnableReason);
        const bool confirmed = co_await std::move(prompt);
        if (!confirmed)
            co_return false;
    }
    auto write = prefs.set(Prefs::biometricLockEnabled, enabled);
    const bool saved = co_await std::move(write);
    // A failed write throws instead of answering false, because false already means that the
    // device or the person said no.
    if (!saved)
        throw PreferenceWriteError(kKey);
    co_return true;
}

QCoro::Task<bool> BiometricService::isAvailable() {
    // Bound before the first await, so the second question reads no member after resuming.
    LocalAuthenticator &platform = m_platform;
    try {
        auto biometrics = platform.canCheckBiometrics();
        const bool canCheck = co_await std::move(biometrics);
        auto device = platform.isDeviceSupported();
        const bool supported = co_await std::move(device);
        // Both questions are asked even when the first answers false, and both must hold: true and
        // false give false.
        co_return canCheck &&supported;
    } catch (const LocalAuthError &e) {
        DebugLog::instance().error(kTag, QStringLiteral("isAvailable: error de la plataforma"), e);
    }
    co_return false;
}

QCoro::Task<BiometricDisplayType> BiometricService::getDisplayType() {
    // Stays empty when the platform fails, which falls through the checks below to Unknown.
    QList<BiometricKind> kinds;
    try {
        auto listing = m_platform.getAvailableBiometrics();
        kinds = co_await std::move(listing);
    } catch (const LocalAuthError &e) {
        DebugLog::instance().error(kTag, QStringLiteral("getAvailableBiometrics: error de la plataforma"), e);
    }
    // The order of the checks decides, not the order of the list: {Fingerprint, Face} gives Face.
    if (kinds.contains(BiometricKind::Face))
        co_return BiometricDisplayType::Face;
    if (kinds.contains(BiometricKind::Fingerprint))
        co_return BiometricDisplayType::Fingerprint;
    if (kinds.contains(BiometricKind::Iris))
        co_return BiometricDisplayType::Iris;
    co_return BiometricDisplayType::Unknown;
}

// ---- QML -----------------------------------------------------------------------------------------

void BiometricService::refresh() {
    spawn(load(), kTag);
}

QCoro::Task<> BiometricService::load() {
    // QPointer turns null when the object is destroyed, so it is tested after each await before a
    // member is touched.
    QPointer<BiometricService> self(this);
    auto checking = isAvailable();
    const bool available = co_await std::move(checking);
    if (!self)
        co_return;
    const bool enabled = isEnabled();
    auto typing = getDisplayType();
    const BiometricDisplayType type = co_await std::move(typing);
    if (!self)
        co_return;
    // Equal answers send no signal, so a repeated refresh() does not make bindings run again.
    if (available == m_available && enabled == m_enabled && type == m_displayType)
        co_return;
    m_available = available;
    m_enabled = enabled;
    m_displayType = type;
    emit changed();
}

void BiometricService::setEnabledFromView(bool enabled) {
    spawn(enableFromView(enabled), kTag);
}

QCoro::Task<> BiometricService::enableFromView(bool enabled) {
    QPointer<BiometricService> self(this);
    auto setting = setEnabled(enabled);
    const bool stored = co_await std::move(setting);
    if (!self)
        co_return;
    // A request answered false leaves the held switch alone; enableFinished still goes out with
    // stored = false, so a view can put its control back.
    if (stored && m_enabled != enabled) {
        m_enabled = enabled;
        emit changed();
    }
    emit enableFinished(enabled, stored);
}
