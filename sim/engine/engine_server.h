#pragma once

#include "core/channel/frame_codec.h"
#include "engine_model.h"

#include <QLocalServer>
#include <QObject>
#include <QPointer>

#include <list>
#include <memory>

class QLocalSocket;
class QTimer;
struct ChannelFrame;

// The stand-in engine's socket side: accepts any number of connections, reads their frames,
// answers calls as the model says (late, never, or with a broken frame when scripted) and sends
// stats events to the connections that listen. A frame that breaks the protocol closes its
// connection, as a real engine would.
class EngineServer : public QObject {
    Q_OBJECT
public:
    explicit EngineServer(EngineModel &model, QObject *parent = nullptr);
    ~EngineServer() override;

    // Creates the socket's directory (mode 0700) and listens on path.
    bool listen(const QString &path, QString &error);

private:
    struct Connection {
        QPointer<QLocalSocket> socket;
        FrameCodec reader;
        QTimer *statsTimer = nullptr;
    };

    void onNewConnection();
    void onReadyRead(Connection *connection);
    bool handleFrame(Connection *connection, const ChannelFrame &frame);
    void answer(Connection *connection, quint64 id, const Outcome &outcome);
    void sendBroken(QLocalSocket *socket, quint64 id, const QString &kind);
    void startStats(Connection *connection);
    void sendStatsItem(QLocalSocket *socket, const QCborValue &item);
    void drop(Connection *connection);

    EngineModel &m_model;
    QLocalServer m_server;
    std::list<std::unique_ptr<Connection>> m_connections;
};
