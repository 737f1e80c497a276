#include "data/services/secure_store.h"

#include "data/services/keychain_secure_store.h"
