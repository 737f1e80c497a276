#pragma once

#include "core/log/debug_log.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

// A failure the tunnel engine reported for a call (its platform error), or one the client raised
// about the engine. `message` is fit for the log and, through the fallback chain's summary, for
// the user; `code` is the engine's error code, absent when the client raised it.
class VpnException : public std::exception, public DescribedError {
public:
    explicit VpnException(QString message, std::optional<QString> code = std::nullopt);

    const QString &message() const { return m_message; }
    const std::optional<QString> &code() const { return m_code; }

    // "VpnException(" + (code or "unknown") + "): " + message
    QString describe() const override;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    std::optional<QString> m_code;
    QByteArray m_what;
};
