/*
 * Serves reads, writes and removals from a hash, each passing through check() first so that it is
 * counted and can be made to fail before touching the values.
 */
#include "data/services/memory_secure_store.h"

void MemorySecureStore::check() {
    // Counted before the failure test, so refused operations count too.
    ++m_operations;
    if (m_failing)
        throw SecureStoreException(QStringLiteral("Secure store unavailable"));
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
    check();
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        co_return std::nullopt;
    co_return it.value();
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value) {
    check();
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecureStore::remove(QString key) {
    check();
    m_values.remove(key);
    co_return;
}
