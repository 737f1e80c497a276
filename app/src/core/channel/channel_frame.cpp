/*
 * Converts between ChannelFrame values and the CBOR maps that travel on the wire. The factories
 * fill the fields of one kind and normalise its payload. toMap() picks the keys by kind, while
 * fromMap() recognises a kind by its exact key set, checks the types and builds the frame through
 * the same factories. Both directions share the key constants, so a renamed key changes in both at
 * once.
 */
#include "core/channel/channel_frame.h"

#include <initializer_list>

namespace {

const QString kId = QStringLiteral("id");
const QString kMethod = QStringLiteral("method");
const QString kArgs = QStringLiteral("args");
const QString kListen = QStringLiteral("listen");
const QString kCancel = QStringLiteral("cancel");
const QString kResult = QStringLiteral("result");
const QString kError = QStringLiteral("error");
const QString kNotImplemented = QStringLiteral("notImplemented");
const QString kChannel = QStringLiteral("channel");
const QString kEvent = QStringLiteral("event");
const QString kEventError = QStringLiteral("eventError");
const QString kCode = QStringLiteral("code");
const QString kMessage = QStringLiteral("message");

// True when the map's keys are text, appear once each, and are exactly `keys`.
bool hasExactly(const QCborMap &map, std::initializer_list<QString> keys) {
    // Equal size plus the presence of each wanted key leaves no room for an extra or repeated one:
    // a map holding "id" twice has size 2 but lacks "result".
    if (map.size() != qsizetype(keys.size()))
        return false;
    for (const QString &key : keys) {
        if (!map.contains(key))
            return false;
    }
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it.key().isString())
            return false;
    }
    return true;
}

// QCborValue keeps integers as signed 64-bit, so accepted ids run from 0 to 2^63 - 1; -1, text and
// floating-point numbers give nullopt.
std::optional<quint64> readId(const QCborValue &v) {
    if (!v.isInteger() || v.toInteger() < 0)
        return std::nullopt;
    return quint64(v.toInteger());
}

// {"code": text, "message": text or null}; "message" may be left out.
bool readFailure(const QCborValue &v, QString &code, std::optional<QString> &message) {
    if (!v.isMap())
        return false;
    const QCborMap m = v.toMap();
    if (!(hasExactly(m, {kCode, kMessage}) || hasExactly(m, {kCode})))
        return false;
    if (!m.value(kCode).isString())
        return false;
    // `code` is already written when a bad message makes this return false, so callers may use the
    // outputs only on true.
    code = m.value(kCode).toString();
    // value() yields undefined for an absent key, so a missing and a null message both become
    // nullopt, while a number fails.
    const QCborValue msg = m.value(kMessage);
    if (msg.isString())
        message = msg.toString();
    else if (msg.isNull() || msg.isUndefined())
        message = std::nullopt;
    else
        return false;
    return true;
}

// "message" is written even when there is none: code "X" alone becomes {"code": "X", "message":
// null}.
QCborMap failureMap(const QString &code, const std::optional<QString> &message) {
    QCborMap m;
    m.insert(kCode, code);
    m.insert(kMessage, message ? QCborValue(*message) : QCborValue(nullptr));
    return m;
}

} // namespace

ChannelFrame ChannelFrame::call(quint64 id, const QString &method, const QCborValue &args) {
    ChannelFrame f;
    f.kind = Kind::Call;
    f.id = id;
    f.method = method;
    // Anything but a map, an array for instance, is replaced by null, so the frame fits what
    // fromMap() accepts.
    f.args = args.isMap() ? args : QCborValue(nullptr);
    return f;
}

ChannelFrame ChannelFrame::listen(const QString &channel) {
    ChannelFrame f;
    f.kind = Kind::Listen;
    f.channel = channel;
    return f;
}

ChannelFrame ChannelFrame::cancel(const QString &channel) {
    ChannelFrame f;
    f.kind = Kind::Cancel;
    f.channel = channel;
    return f;
}

ChannelFrame ChannelFrame::result(quint64 id, const QCborValue &value) {
    ChannelFrame f;
    f.kind = Kind::Result;
    f.id = id;
    // A default-constructed QCborValue is undefined, not null; "no result" has to go out as null.
    f.value = value.isUndefined() ? QCborValue(nullptr) : value;
    return f;
}

ChannelFrame ChannelFrame::error(quint64 id, const QString &code, std::optional<QString> message) {
    ChannelFrame f;
    f.kind = Kind::Error;
    f.id = id;
    f.code = code;
    f.message = std::move(message);
    return f;
}

ChannelFrame ChannelFrame::notImplemented(quint64 id) {
    ChannelFrame f;
    f.kind = Kind::NotImplemented;
    f.id = id;
    return f;
}

ChannelFrame ChannelFrame::event(const QString &channel, const QCborValue &value) {
    ChannelFrame f;
    f.kind = Kind::Event;
    f.channel = channel;
    f.value = value.isUndefined() ? QCborValue(nullptr) : value;
    return f;
}

ChannelFrame ChannelFrame::eventError(const QString &channel, const QString &code,
                                      std::optional<QString> message) {
    ChannelFrame f;
    f.kind = Kind::EventError;
    f.channel = channel;
    f.code = code;
    f.message = std::move(message);
    return f;
}

QCborMap ChannelFrame::toMap() const {
    QCborMap m;
    switch (kind) {
    case Kind::Call:
        // Ids must stay at or below 2^63 - 1: a larger one turns negative in this cast and
        // readId() refuses it.
        m.insert(kId, qint64(id));
        m.insert(kMethod, method);
        // Checked again here because the fields are public and a frame may be filled without
        // call().
        m.insert(kArgs, args.isMap() ? args : QCborValue(nullptr));
        break;
    case Kind::Listen:
        m.insert(kListen, channel);
        break;
    case Kind::Cancel:
        m.insert(kCancel, channel);
        break;
    case Kind::Result:
        m.insert(kId, qint64(id));
        m.insert(kResult, value.isUndefined() ? QCborValue(nullptr) : value);
        break;
    case Kind::Error:
        m.insert(kId, qint64(id));
        m.insert(kError, failureMap(code, message));
        break;
    case Kind::NotImplemented:
        m.insert(kId, qint64(id));
        m.insert(kNotImplemented, true);
        break;
    case Kind::Event:
        m.insert(kChannel, channel);
        m.insert(kEvent, value.isUndefined() ? QCborValue(nullptr) : value);
        break;
    case Kind::EventError:
        m.insert(kChannel, channel);
        m.insert(kEventError, failureMap(code, message));
        break;
    }
    return m;
}

std::optional<ChannelFrame> ChannelFrame::fromMap(const QCborMap &map) {
    // Only holds what readFailure() extracts; the frames returned come from the factories.
    ChannelFrame f;
    // Key sets must match exactly, so at most one branch fits and their order does not matter.
    // Once one fits, a wrong type ends in nullopt instead of trying the next. {"id": 7, "result":
    // null} fails the first two tests and becomes a Result with id 7.
    if (hasExactly(map, {kId, kMethod, kArgs})) {
        const auto id = readId(map.value(kId));
        const QCborValue method = map.value(kMethod);
        const QCborValue args = map.value(kArgs);
        // "args" may be null but not absent: without the key the map has two entries and never
        // reaches this branch.
        if (!id || !method.isString() || !(args.isMap() || args.isNull()))
            return std::nullopt;
        return call(*id, method.toString(), args);
    }
    if (hasExactly(map, {kListen}) || hasExactly(map, {kCancel})) {
        const bool isListen = map.contains(kListen);
        const QCborValue channel = map.value(isListen ? kListen : kCancel);
        if (!channel.isString())
            return std::nullopt;
        return isListen ? listen(channel.toString()) : cancel(channel.toString());
    }
    if (hasExactly(map, {kId, kResult})) {
        const auto id = readId(map.value(kId));
        if (!id)
            return std::nullopt;
        return result(*id, map.value(kResult));
    }
    if (hasExactly(map, {kId, kError})) {
        const auto id = readId(map.value(kId));
        if (!id || !readFailure(map.value(kError), f.code, f.message))
            return std::nullopt;
        return error(*id, f.code, f.message);
    }
    if (hasExactly(map, {kId, kNotImplemented})) {
        const auto id = readId(map.value(kId));
        const QCborValue flag = map.value(kNotImplemented);
        // The flag carries no information beyond its key, yet false or 1 is still refused.
        if (!id || !flag.isTrue())
            return std::nullopt;
        return notImplemented(*id);
    }
    if (hasExactly(map, {kChannel, kEvent})) {
        const QCborValue channel = map.value(kChannel);
        if (!channel.isString())
            return std::nullopt;
        return event(channel.toString(), map.value(kEvent));
    }
    if (hasExactly(map, {kChannel, kEventError})) {
        const QCborValue channel = map.value(kChannel);
        if (!channel.isString() || !readFailure(map.value(kEventError), f.code, f.message))
            return std::nullopt;
        return eventError(channel.toString(), f.code, f.message);
    }
    // Reached by an empty map, an unknown key or a known shape with one key too many.
    return std::nullopt;
}
