/*
 * Turns the messenger's shared event signals into separate streams, each filtered by channel name.
 */
#include "core/channel/event_channel.h"

#include "core/channel/channel_messenger.h"
#include "core/channel/event_stream.h"

EventChannel::EventChannel(ChannelMessenger &messenger, QString name)
    : m_messenger(&messenger), m_name(std::move(name)) {}

std::shared_ptr<EventStream> EventChannel::receiveBroadcastStream() {
    auto stream = std::make_shared<EventStream>();
    EventStream *raw = stream.get();
    const QString name = m_name;
    // The stream is the connection's context, so destroying it ends both connections. The lambdas
    // hold a raw pointer because a shared one would keep the stream alive.
    QObject::connect(m_messenger, &ChannelMessenger::eventReceived, raw,
                     [raw, name](const QString &channel, const QCborValue &value) {
                         if (channel == name)
                             emit raw->event(value);
                     });
    QObject::connect(m_messenger, &ChannelMessenger::eventErrorReceived, raw,
                     [raw, name](const QString &channel, const QString &code, const QString &message) {
                         if (channel == name)
                             emit raw->error(code, message);
                     });
    // Sent after connecting, so events emitted during this call are not missed.
    m_messenger->listen(m_name);
    return stream;
}
