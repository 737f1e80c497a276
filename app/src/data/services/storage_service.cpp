/*
 * Forwards typed reads and writes to two stores owned elsewhere, which must outlive this object.
 * Preferences are read synchronously and written as tasks, while secure values all pass through
 * readSecure, which turns a failure into none.
 */
#include "data/services/storage_service.h"

#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "data/services/secure_store.h"
#include "data/services/storage_keys.h"

StorageService::StorageService(PreferenceStore &preferences, SecureStore &secure)
    : m_preferences(preferences), m_secure(secure) {}

std::unique_ptr<StorageService> StorageService::provide(AppScope &scope) {
    return std::make_unique<StorageService>(scope.get<PreferenceStore>(), scope.get<SecureStore>());
}

QCoro::Task<bool> StorageService::setLastServerId(QString id) {
    // The id lives in the coroutine's frame, so it stays valid while the save is suspended.
    co_return co_await m_preferences.set(Prefs::lastServerId, id);
}

QCoro::Task<bool> StorageService::setKillSwitch(bool enabled) {
    co_return co_await m_preferences.set(Prefs::killSwitch, enabled);
}

QString StorageService::getSelectedProtocol() const {
    return m_preferences.get(Prefs::selectedProtocol);
}

bool StorageService::getBlockAds() const {
    return m_preferences.get(Prefs::blockAds);
}

bool StorageService::getKillSwitch() const {
    return m_preferences.get(Prefs::killSwitch);
}

// Not a coroutine itself: it passes on the task of readSecure, which holds its own copy of the
// key. The other two secure getters work the same way.
QCoro::Task<std::optional<QString>> StorageService::getCredentialId() {
    return readSecure(QString::fromLatin1(SecureKey::credentialId));
}

QCoro::Task<std::optional<QString>> StorageService::getSessionToken() {
    return readSecure(QString::fromLatin1(SecureKey::sessionToken));
}

QCoro::Task<std::optional<QString>> StorageService::getSubscriptionToken() {
    return readSecure(QString::fromLatin1(SecureKey::subscriptionToken));
}

QCoro::Task<std::optional<QString>> StorageService::readSecure(QString key) {
    try {
        co_return co_await m_secure.read(key);
    } catch (const std::exception &error) {
        // The key's name is not secret; its value never reaches this point.
        DebugLog::instance().error(QStringLiteral("SECURE"), QStringLiteral("Lectura segura fallida: ") + key,
                                   error);
        // Callers cannot tell a failed read from a missing entry; just the log shows the
        // difference.
        co_return std::nullopt;
    }
}
