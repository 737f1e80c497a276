#pragma once

#include "shared/services/debug_log.h"

#include <QByteArray>
#include <QString>

#include <exception>

// A connection step ran out of its time: one protocol's polling, or the whole chain's budget.
// The connection notifier shows its own text for it; `message` is for the log and the summary.
class ConnectTimeout : public std::exception, public DescribedError {
public:
    explicit ConnectTimeout(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

    const QString &message() const { return m_message; }
    QString describe() const override { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};
