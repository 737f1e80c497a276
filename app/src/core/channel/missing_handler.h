#pragma once

#include "core/log/debug_log.h"

#include <QByteArray>
#include <QString>

#include <exception>

// Nothing handles the method on the channel: no engine is listening on the socket, or the engine
// does not implement the method. Kept apart from VpnException on purpose: callers that swallow
// the engine's own errors must still see this one.
class MissingHandler : public std::exception, public DescribedError {
public:
    MissingHandler(QString channel, QString method, QString reason);

    const QString &channel() const { return m_channel; }
    const QString &method() const { return m_method; }
    // Why no handler was found ("engine not running", "not implemented"), for the log.
    const QString &reason() const { return m_reason; }

    // The text starts with "MissingPlugin" so that error texts built from it are recognised as an
    // engine problem (the home banner's "VPN engine error" rule looks for that word).
    QString describe() const override;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_channel;
    QString m_method;
    QString m_reason;
    QByteArray m_what;
};
