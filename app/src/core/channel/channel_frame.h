#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QString>

#include <optional>

// One frame of the engine socket, as a value. The wire form is one CBOR map per frame (see
// FrameCodec for the byte framing). Keys are text; every frame holds exactly the keys listed for
// its kind, with these types, and nothing else:
//
// | direction       | kind           | map                                                           |
// |-----------------|----------------|---------------------------------------------------------------|
// | client → engine | Call           | {"id": uint, "method": text, "args": map or null}             |
// | client → engine | Listen         | {"listen": channel text}                                      |
// | client → engine | Cancel         | {"cancel": channel text}                                      |
// | engine → client | Result         | {"id": uint, "result": any (null: no result)}                 |
// | engine → client | Error          | {"id": uint, "error": {"code": text, "message": text or null}}|
// | engine → client | NotImplemented | {"id": uint, "notImplemented": true}                          |
// | engine → client | Event          | {"channel": text, "event": any}                               |
// | engine → client | EventError     | {"channel": text, "eventError": {"code": text,                |
// |                 |                |                                  "message": text or null}}    |
//
// The engine answers each call exactly once, in any order; "id" pairs the answer with its call
// (ids are never reused on a connection). A reader takes a missing "message" as null. A map that
// fits none of these rows, a request sent to the client, or an answer to an id with no call
// outstanding breaks the protocol, and the receiver closes the connection.
struct ChannelFrame {
    enum class Kind { Call, Listen, Cancel, Result, Error, NotImplemented, Event, EventError };

    Kind kind = Kind::Call;
    quint64 id = 0;                 // Call, Result, Error, NotImplemented
    QString method;                 // Call
    QCborValue args;                // Call: a map, or null for a call without arguments
    QString channel;                // Listen, Cancel, Event, EventError
    QCborValue value;               // Result, Event
    QString code;                   // Error, EventError
    std::optional<QString> message; // Error, EventError

    static ChannelFrame call(quint64 id, const QString &method, const QCborValue &args);
    static ChannelFrame listen(const QString &channel);
    static ChannelFrame cancel(const QString &channel);
    static ChannelFrame result(quint64 id, const QCborValue &value);
    static ChannelFrame error(quint64 id, const QString &code, std::optional<QString> message);
    static ChannelFrame notImplemented(quint64 id);
    static ChannelFrame event(const QString &channel, const QCborValue &value);
    static ChannelFrame eventError(const QString &channel, const QString &code,
                                   std::optional<QString> message);

    QCborMap toMap() const;
    // nullopt when the map breaks the rules above.
    static std::optional<ChannelFrame> fromMap(const QCborMap &map);

    // Client → engine kinds.
    bool isRequest() const { return kind == Kind::Call || kind == Kind::Listen || kind == Kind::Cancel; }
};
