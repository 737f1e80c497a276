#pragma once

#include <QString>

#include <memory>

class ChannelMessenger;
class EventStream;

// A named event channel of the engine ("com.qorvane.vpn/stats").
class EventChannel {
public:
    EventChannel(ChannelMessenger &messenger, QString name);

    const QString &name() const { return m_name; }

    // Asks the engine for the channel's events and returns a new stream of them. Each call sends
    // its own "listen"; a stream stays subscribed until it is destroyed.
    std::shared_ptr<EventStream> receiveBroadcastStream();

private:
    ChannelMessenger *m_messenger;
    QString m_name;
};
