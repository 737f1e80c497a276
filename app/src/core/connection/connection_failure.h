#pragma once

#include "shared/services/debug_log.h"

#include <QByteArray>
#include <QString>

#include <exception>

// A connection attempt that ended without a tunnel for a reason of the client's own (such as
// every protocol having failed). Its text is the message itself, ready for the error table.
class ConnectionFailure : public std::exception, public DescribedError {
public:
    explicit ConnectionFailure(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

    const QString &message() const { return m_message; }
    QString describe() const override { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};
