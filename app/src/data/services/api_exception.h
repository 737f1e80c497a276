#pragma once

#include "core/log/debug_log.h"

#include <QString>

#include <exception>
#include <optional>

// The data client's failure: a Spanish text for the user, a machine code and the HTTP status
// when a reply came.
class ApiException : public std::exception, public DescribedError {
public:
    ApiException(QString message, QString code, std::optional<int> statusCode = std::nullopt);

    const QString &message() const { return m_message; }
    const QString &code() const { return m_code; }
    std::optional<int> statusCode() const { return m_statusCode; }

    // "ApiException(" + code + "): " + message
    QString describe() const override;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QString m_code;
    std::optional<int> m_statusCode;
    QByteArray m_what;
};
