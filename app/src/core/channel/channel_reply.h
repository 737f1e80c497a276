#pragma once

#include <QCborValue>
#include <QString>

#include <optional>

// How one method call on the engine channel ended, as the messenger saw it.
struct ChannelReply {
    enum class Kind {
        Result,         // the engine answered with a result (null when it gave none)
        Error,          // the engine answered with an error: code and optional message
        NotImplemented, // the engine does not know the method
        NoEngine,       // nothing answers on the socket (or the socket is not private)
        ConnectionLost, // the connection dropped, or broke the protocol, before the answer
        Refused,        // the call could not be sent (its frame is too large)
    };

    Kind kind = Kind::Result;
    QCborValue result;              // Result
    QString code;                   // Error
    std::optional<QString> message; // Error
    QString reason;                 // NoEngine, ConnectionLost, Refused: why, for the log

    static ChannelReply ofResult(QCborValue value) { return {Kind::Result, std::move(value), {}, {}, {}}; }
    static ChannelReply ofError(QString code, std::optional<QString> message) {
        return {Kind::Error, {}, std::move(code), std::move(message), {}};
    }
    static ChannelReply ofKind(Kind kind, QString reason = {}) {
        return {kind, {}, {}, {}, std::move(reason)};
    }
};
