#include "core/channel/method_channel.h"

#include "core/channel/channel_error.h"
#include "core/channel/channel_messenger.h"
#include "core/channel/missing_handler.h"
#include "core/channel/vpn_exception.h"

MethodChannel::MethodChannel(ChannelMessenger &messenger, QString name)
    : m_messenger(&messenger), m_name(std::move(name)) {}

QCoro::Task<QCborValue> MethodChannel::invokeMethod(QString method, std::optional<QCborMap> args,
                                                    QString failureText) {
    // Everything needed after the await is copied first: the channel may be gone by then.
    const QString channel = m_name;
    const QCborValue wireArgs = args ? QCborValue(*args) : QCborValue(nullptr);
    // The call is made in its own statement: g++ 12 may destroy temporaries of a co_await
    // operand twice, so no temporary ever sits inside one here.
    QCoro::Task<ChannelReply> call = m_messenger->invoke(method, wireArgs);
    ChannelReply reply = co_await std::move(call);
    switch (reply.kind) {
    case ChannelReply::Kind::Result:
        co_return reply.result;
    case ChannelReply::Kind::Error:
        if (failureText.isEmpty())
            failureText = method + QStringLiteral(" failed");
        throw VpnException(reply.message.value_or(failureText), reply.code);
    case ChannelReply::Kind::NotImplemented:
        throw MissingHandler(channel, method, QStringLiteral("not implemented by the engine"));
    case ChannelReply::Kind::NoEngine:
        throw MissingHandler(channel, method, reply.reason);
    case ChannelReply::Kind::ConnectionLost:
    case ChannelReply::Kind::Refused:
        break;
    }
    throw ChannelError(method, reply.reason);
}
