#pragma once

#include "core/log/debug_log.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

class AppScope;

// A refused or failed operation of the secure store.
class SecureStoreException : public std::runtime_error, public DescribedError {
public:
    explicit SecureStoreException(const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code) {}

    const QString &message() const { return m_message; }
    // The backend's own error number (0 when it has none).
    int code() const { return m_code; }
    QString describe() const override {
        return QStringLiteral("SecureStoreException(") + QString::number(m_code) + QStringLiteral("): ") +
               m_message;
    }

private:
    QString m_message;
    int m_code;
};

// Secret text values by key (session token, VPN credential, cached user). Every operation
// completes later and may fail with SecureStoreException; a missing key reads as none and
// removing it succeeds. Keys and values are taken by value: the operations suspend, and a
// caller's temporary may be gone by the time they resume.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;

    // The keychain-backed store, created on first read and kept for the run.
    static std::unique_ptr<SecureStore> provide(AppScope &scope);
};
