#pragma once

#include "core/log/debug_log.h"

#include <QByteArray>
#include <QString>

#include <exception>

// A call on an engine channel that could not complete for a reason other than the engine's own
// answer: the connection dropped while the call was out, the frame was too large to send, or the
// result had the wrong shape for the method.
class ChannelError : public std::exception, public DescribedError {
public:
    ChannelError(QString method, QString message);

    const QString &method() const { return m_method; }
    const QString &message() const { return m_message; }

    // "ChannelError(" + method + "): " + message
    QString describe() const override;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_method;
    QString m_message;
    QByteArray m_what;
};
