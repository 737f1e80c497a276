#include "data/services/secure_store.h"

#include "data/services/keychain_secure_store.h"

std::unique_ptr<SecureStore> SecureStore::provide(AppScope &) {
    return std::make_unique<KeychainSecureStore>();
}
