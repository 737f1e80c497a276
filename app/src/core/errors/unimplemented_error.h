#pragma once

#include "core/log/debug_log.h"

#include <QString>

#include <stdexcept>

// An operation that has no implementation in this context, such as a provider that must be
// injected by start-up and is read before that happened.
class UnimplementedError : public std::logic_error, public DescribedError {
public:
    explicit UnimplementedError(const QString &message)
        : std::logic_error(message.toStdString()), m_message(message) {}

    const QString &message() const { return m_message; }
    QString describe() const override { return QStringLiteral("UnimplementedError: ") + m_message; }

private:
    QString m_message;
};
