#pragma once

#include "data/services/secure_store.h"

#include <QHash>

// Secure values held in memory only, for this run. Serves unit tests, and the keychain store
// falls back to it when no keychain answers, so secrets are never written in the clear.
class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // While set, every operation fails with SecureStoreException (for tests of failure paths).
    void setFailing(bool failing) { m_failing = failing; }
    bool contains(const QString &key) const { return m_values.contains(key); }
    int operationCount() const { return m_operations; }

private:
    void check();

    QHash<QString, QString> m_values;
    bool m_failing = false;
    int m_operations = 0;
};
