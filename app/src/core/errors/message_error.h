#pragma once

#include "core/log/debug_log.h"

#include <QByteArray>
#include <QString>

#include <exception>

// A failure whose text is just its message. Distinct failure kinds derive from it so callers can
// still catch each kind on its own.
class MessageError : public std::exception, public DescribedError {
public:
    explicit MessageError(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

    const QString &message() const { return m_message; }
    QString describe() const override { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};
