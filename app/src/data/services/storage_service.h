#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class PreferenceStore;
class SecureStore;

// Typed access to the stored values the connection code needs: a few preferences, and the
// session values that sign-in leaves in the secure store.
class StorageService {
public:
    StorageService(PreferenceStore &preferences, SecureStore &secure);

    // Needs the loaded preference store: fails like reading it when start-up has not injected it.
    static std::unique_ptr<StorageService> provide(AppScope &scope);

    // Complete when the store has saved the value (false when the save failed).
    QCoro::Task<bool> setLastServerId(QString id);
    QCoro::Task<bool> setKillSwitch(bool enabled);

    QString getSelectedProtocol() const;
    bool getBlockAds() const;
    bool getKillSwitch() const;

    // None when absent, and also when the secure store refuses or fails the read: these never
    // fail towards the caller.
    QCoro::Task<std::optional<QString>> getCredentialId();
    QCoro::Task<std::optional<QString>> getSessionToken();
    // Read for the data client's bearer header; nothing in this client writes it.
    QCoro::Task<std::optional<QString>> getSubscriptionToken();

private:
    QCoro::Task<std::optional<QString>> readSecure(QString key);

    PreferenceStore &m_preferences;
    SecureStore &m_secure;
};
