#pragma once

#include "core/log/debug_log.h"

#include <QString>

#include <stdexcept>

// A sign-in flow's own failure, carrying the one sentence the screens show.
class AuthException : public std::runtime_error, public DescribedError {
public:
    explicit AuthException(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }
    QString describe() const override { return m_message; }

private:
    QString m_message;
};
