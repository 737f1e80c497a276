#pragma once

#include "core/channel/channel_messenger.h"
#include "core/channel/frame_codec.h"

#include <QByteArrayList>
#include <QPointer>
#include <QStringList>

#include <map>
#include <memory>

class QLocalSocket;
struct ChannelFrame;

// The engine channels over the engine's Unix local socket, in the frames of ChannelFrame.
//
// | state      | on a call or listen          | leaves to                                      |
// |------------|------------------------------|------------------------------------------------|
// | Idle       | open the socket (lazily)     | Connected, or Idle failing queued calls with   |
// |            |                              | NoEngine                                       |
// | Connecting | queue the frame              | Connected (send the queue), Idle (NoEngine)    |
// | Connected  | write the frame              | Idle when the engine hangs up or breaks the    |
// |            |                              | protocol: every outstanding call fails at once |
// |            |                              | with ConnectionLost                            |
//
// A call after a drop opens a new connection; the channels being listened to are asked for
// again on every new connection. The socket's directory must belong to this user and be closed
// to everyone else (the calls carry secrets); otherwise the engine counts as absent.
class LocalSocketMessenger : public ChannelMessenger {
    Q_OBJECT
public:
    explicit LocalSocketMessenger(QString socketPath, QObject *parent = nullptr);
    ~LocalSocketMessenger() override;

    QCoro::Task<ChannelReply> invoke(QString method, QCborValue args) override;
    void listen(const QString &channel) override;
    void cancel(const QString &channel) override;

    bool isConnected() const { return m_state == State::Connected; }

private:
    struct Pending;
    class Awaiter;
    enum class State { Idle, Connecting, Connected };

    void startConnecting();
    void onConnected();
    void onSocketError();
    void onDisconnected();
    void onReadyRead();
    bool handleFrame(const ChannelFrame &frame);
    void sendNow(const QByteArray &framed);
    void closeConnection(ChannelReply::Kind failWith, const QString &reason);
    void resolve(quint64 id, ChannelReply reply);
    bool socketDirectoryIsPrivate(QString &why) const;

    QString m_path;
    QLocalSocket *m_socket = nullptr;
    State m_state = State::Idle;
    FrameCodec m_reader;
    quint64 m_nextId = 1;
    std::map<quint64, std::shared_ptr<Pending>> m_pending; // by call id
    QByteArrayList m_queued;                               // call frames written once the connection is up
    QStringList m_listening;                               // channels to ask for on every new connection
    bool m_closing = false;                                // being destroyed: new calls fail at once
};
