#pragma once

#include "core/channel/channel_reply.h"

#include <QCborValue>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

class AppScope;

// The transport under the engine's method and event channels. The production one speaks the
// framed CBOR protocol on the engine's local socket (LocalSocketMessenger); tests may put an
// in-process engine behind this interface instead.
class ChannelMessenger : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ChannelMessenger() override = default;

    // Sends one call of the engine's method channel and resolves with how it ended. Never throws;
    // several calls may be outstanding at once and may be answered in any order. `args` is a map
    // or null. Arguments carry secrets (links, keys): implementations never log them.
    virtual QCoro::Task<ChannelReply> invoke(QString method, QCborValue args) = 0;

    // Asks the engine to start sending events of `channel` (again, if it already does).
    virtual void listen(const QString &channel) = 0;
    // Asks the engine to stop sending events of `channel`.
    virtual void cancel(const QString &channel) = 0;

    static std::unique_ptr<ChannelMessenger> provide(AppScope &scope);

signals:
    void eventReceived(const QString &channel, const QCborValue &event);
    // `message` is a null QString when the engine gave none.
    void eventErrorReceived(const QString &channel, const QString &code, const QString &message);
};
