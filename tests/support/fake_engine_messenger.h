#pragma once

#include "core/channel/channel_messenger.h"

#include <QCborValue>
#include <QHash>
#include <QList>
#include <QStringList>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

// An in-process engine behind the messenger interface, for tests of code above the channel
// (VpnService and its callers). Every call is recorded; its reply comes from the script:
// setReply() per method, or reply() for everything; a call of a held method waits until
// release(). Unscripted methods answer with a null result.
class FakeEngineMessenger : public ChannelMessenger {
    Q_OBJECT
public:
    struct Call {
        QString method;
        QCborValue args;
    };

    QCoro::Task<ChannelReply> invoke(QString method, QCborValue args) override;
    void listen(const QString &channel) override { listens.append(channel); }
    void cancel(const QString &channel) override { cancels.append(channel); }

    void setReply(const QString &method, ChannelReply reply) { m_replies.insert(method, std::move(reply)); }
    // Overrides setReply() when set; nullopt holds the call until release().
    std::function<std::optional<ChannelReply>(const QString &method, const QCborValue &args)> reply;
    void hold(const QString &method) { m_held.append(method); }
    // Answers the oldest held call; false when none waits.
    bool release(ChannelReply reply);
    int heldCount() const { return int(m_waiting.size()); }

    void driveEvent(const QString &channel, const QCborValue &event) { emit eventReceived(channel, event); }
    void driveEventError(const QString &channel, const QString &code, const QString &message = QString()) {
        emit eventErrorReceived(channel, code, message);
    }

    QList<Call> calls;
    QStringList listens;
    QStringList cancels;

private:
    struct Waiting {
        std::optional<ChannelReply> reply;
        std::coroutine_handle<> handle;
    };
    QHash<QString, ChannelReply> m_replies;
    QStringList m_held;
    QList<std::shared_ptr<Waiting>> m_waiting;
};
