#pragma once

#include "data/services/memory_secure_store.h"

#include <memory>

// The secure store on the desktop keychain (Secret Service through QtKeychain), service "qorvane".
//
// QtKeychain's plaintext fallback is never enabled. When no keychain answers at all (no session
// bus, no Secret Service, no usable collection), the store keeps its values in memory for the rest
// of the run and logs that once: secrets are lost at exit rather than written in the clear. A
// keychain that answers but refuses (access denied) fails the operation instead.
class KeychainSecureStore : public SecureStore {
public:
    static constexpr auto kServiceName = "qorvane";

    KeychainSecureStore();
    ~KeychainSecureStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // True once the store has given up on the keychain for this run.
    bool usingMemoryFallback() const { return m_fallback != nullptr; }

private:
    // Switches to memory when `error` (a QKeychain::Error) means that no keychain answers;
    // returns whether it did.
    bool fallBackIfUnavailable(int error, const QString &errorText);

    std::unique_ptr<MemorySecureStore> m_fallback;
    // Expires with the store: a keychain job that finishes later must not resume a caller whose
    // store (and usually whose owner) is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
