/*
 * Puts an EngineModel behind a local socket: it cuts the incoming bytes into frames, hands calls
 * to the model and writes the outcomes back, late, broken or not at all if the outcome says so.
 * Each client has a Connection that holds its socket, its frame reader and, while it listens to
 * stats, a timer. A non-null timer is the mark of a listener, both for the periodic items and for
 * those the model pushes through emitToListeners. A protocol violation ends the connection, and
 * drop then releases what belonged to it.
 */
#include "engine_server.h"

#include "core/channel/channel_frame.h"

#include <QCborArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

namespace {

const QString kStatsChannel = QStringLiteral("com.qorvane.vpn/stats");

// Builds a length prefix by hand, so that sendBroken can announce lengths that do not fit the
// body.
QByteArray header(quint32 length) {
    QByteArray bytes(FrameCodec::kHeaderBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(length, bytes.data());
    return bytes;
}

// Does nothing once the client is gone, which lets delayed answers and timers call it without
// checking the connection first.
void write(QLocalSocket *socket, const QByteArray &bytes) {
    if (!socket || socket->state() != QLocalSocket::ConnectedState)
        return;
    socket->write(bytes);
    socket->flush();
}

} // namespace

EngineServer::EngineServer(EngineModel &model, QObject *parent) : QObject(parent), m_model(model) {
    connect(&m_server, &QLocalServer::newConnection, this, &EngineServer::onNewConnection);
    // The callback holds this, so the destructor has to clear it, and the model must outlive the
    // server.
    m_model.emitToListeners = [this](const QCborValue &item) {
        for (const auto &c : m_connections) {
            if (c->statsTimer)
                sendStatsItem(c->socket, item);
        }
    };
}

EngineServer::~EngineServer() {
    m_model.emitToListeners = nullptr;
}

// Prepares the directory before the socket exists, so the socket does not appear in a directory
// with wider access. An existing directory has its mode changed too, so the path needs a directory
// of its own; the call fails if the mode cannot be set.
bool EngineServer::listen(const QString &path, QString &error) {
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir) ||
        !QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        error = QStringLiteral("cannot create the socket directory with mode 0700");
        return false;
    }
    // A socket file left by a run that did not end cleanly would make listen fail with the address
    // in use.
    QLocalServer::removeServer(path);
    // Has to be set before listen, which is when the option is applied.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(path)) {
        error = m_server.errorString();
        return false;
    }
    return true;
}

void EngineServer::onNewConnection() {
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        // The handlers keep this pointer. It stays valid when the container grows, because the
        // object sits on the heap behind a unique_ptr, and it ends when drop erases the entry.
        Connection *raw = connection.get();
        m_connections.push_back(std::move(connection));
        connect(socket, &QLocalSocket::readyRead, this, [this, raw] { onReadyRead(raw); });
        connect(socket, &QLocalSocket::disconnected, this, [this, raw] { drop(raw); });
    }
}

// One signal may bring part of a frame or several at once, so the loop runs until the reader needs
// more; unfinished bytes wait in the reader for the next signal.
void EngineServer::onReadyRead(Connection *connection) {
    QLocalSocket *socket = connection->socket;
    if (!socket)
        return;
    connection->reader.append(socket->readAll());
    QCborMap map;
    for (;;) {
        const FrameCodec::Status status = connection->reader.next(map);
        if (status == FrameCodec::Status::NeedMore)
            return;
        std::optional<ChannelFrame> frame;
        if (status == FrameCodec::Status::Frame)
            frame = ChannelFrame::fromMap(map);
        // An undecodable frame, a valid frame that is no request and a request kind not served all
        // end the same way. The connection object may be freed during abort, so nothing may touch
        // it afterwards.
        if (!frame || !frame->isRequest() || !handleFrame(connection, *frame)) {
            socket->abort(); // emits disconnected(), which drops the connection
            return;
        }
    }
}

// Returns false just for kinds it does not serve, which makes the caller abort the connection. An
// unknown channel is not such a case: listening to it gets an error event, cancelling it is merely
// logged.
bool EngineServer::handleFrame(Connection *connection, const ChannelFrame &frame) {
    switch (frame.kind) {
    case ChannelFrame::Kind::Call:
        answer(connection, frame.id, m_model.handleCall(frame.method, frame.args));
        return true;
    case ChannelFrame::Kind::Listen:
        m_model.noteSubscription(QStringLiteral("listen"), frame.channel);
        if (frame.channel != kStatsChannel) {
            write(connection->socket,
                  FrameCodec::encode(
                      ChannelFrame::eventError(frame.channel, QStringLiteral("UNKNOWN_CHANNEL"), std::nullopt)
                          .toMap()));
            return true;
        }
        // A second listen without a cancel simply restarts the stream.
        startStats(connection);
        return true;
    case ChannelFrame::Kind::Cancel:
        m_model.noteSubscription(QStringLiteral("cancel"), frame.channel);
        if (frame.channel == kStatsChannel && connection->statsTimer) {
            connection->statsTimer->deleteLater();
            // Cleared at once although the timer is deleted later, so pushed items stop going to
            // this client immediately.
            connection->statsTimer = nullptr;
        }
        return true;
    default:
        return false;
    }
}

// Delays hold back the reply alone: the model changed its state when the call arrived. A call
// answered without delay can therefore overtake an earlier delayed one, and the client has to
// match replies by id.
void EngineServer::answer(Connection *connection, quint64 id, const Outcome &outcome) {
    if (outcome.kind == Outcome::Kind::Never)
        return;
    // The client may leave during the delay and its socket be deleted; the guarded pointer then
    // turns null and nothing is sent.
    QPointer<QLocalSocket> socket = connection->socket;
    auto send = [this, socket, id, outcome] {
        if (!socket)
            return;
        switch (outcome.kind) {
        case Outcome::Kind::Result:
            write(socket, FrameCodec::encode(ChannelFrame::result(id, outcome.result).toMap()));
            break;
        case Outcome::Kind::Error:
            write(socket, FrameCodec::encode(ChannelFrame::error(id, outcome.code, outcome.message).toMap()));
            break;
        case Outcome::Kind::NotImplemented:
            write(socket, FrameCodec::encode(ChannelFrame::notImplemented(id).toMap()));
            break;
        case Outcome::Kind::Frame:
            sendBroken(socket, id, outcome.frame);
            break;
        case Outcome::Kind::Never:
            break;
        }
    };
    if (outcome.delayMs > 0)
        QTimer::singleShot(outcome.delayMs, this, send);
    else
        send();
}

// Each kind breaks a single rule of the protocol, so a client's handling can be tested one case at
// a time. A name not listed here sends nothing.
void EngineServer::sendBroken(QLocalSocket *socket, quint64 id, const QString &kind) {
    const QByteArray valid = ChannelFrame::result(id, QCborValue(true)).toMap().toCborValue().toCbor();
    if (kind == QLatin1String("oversize")) {
        // Announces one byte more than the limit but sends 64, since the length alone is enough to
        // refuse the frame.
        write(socket, header(FrameCodec::kMaxFrameBytes + 1) + QByteArray(64, 'x'));
    } else if (kind == QLatin1String("zeroLength")) {
        write(socket, header(0));
    } else if (kind == QLatin1String("truncated")) {
        // Promises 100 bytes more than follow, then closes: a 20-byte body is announced as 120.
        write(socket, header(quint32(valid.size()) + 100) + valid);
        socket->disconnectFromServer();
    } else if (kind == QLatin1String("notMap")) {
        const QByteArray body = QCborArray{1, 2, 3}.toCborValue().toCbor();
        write(socket, header(quint32(body.size())) + body);
    } else if (kind == QLatin1String("trailing")) {
        // The length covers the two extra bytes, so the frame is complete but has data left over
        // after its map.
        write(socket, header(quint32(valid.size()) + 2) + valid + QByteArray("\x01\x02", 2));
    } else if (kind == QLatin1String("badShape")) {
        QCborMap map = ChannelFrame::result(id, QCborValue(true)).toMap();
        map.insert(QStringLiteral("extra"), 1);
        write(socket, FrameCodec::encode(map));
    } else if (kind == QLatin1String("unknownId")) {
        // Well formed, but the id is shifted: a call with id 5 is answered as 1005.
        write(socket, FrameCodec::encode(ChannelFrame::result(id + 1000, QCborValue(true)).toMap()));
    } else if (kind == QLatin1String("request")) {
        // A call frame is something a client sends, so here it travels in the wrong direction.
        write(socket,
              FrameCodec::encode(ChannelFrame::call(id, QStringLiteral("connect"), QCborValue()).toMap()));
    }
}

void EngineServer::startStats(Connection *connection) {
    if (connection->statsTimer)
        connection->statsTimer->deleteLater();
    auto *timer = new QTimer(this);
    connection->statsTimer = timer;
    QPointer<QLocalSocket> socket = connection->socket;
    const Scenario::StatsScript &stats = m_model.scenario().stats;
    // The burst goes out before the timer starts, so its items precede the periodic ones.
    for (int i = 0; i < stats.burst; ++i)
        sendStatsItem(socket, m_model.nextStatsItem());
    if (stats.intervalMs <= 0)
        return; // the timer only marks the connection as listening
    connect(timer, &QTimer::timeout, this,
            [this, socket] { sendStatsItem(socket, m_model.nextStatsItem()); });
    // The interval is fixed at the time of listening: a later "__script" changes the items at the
    // next tick, but a new interval needs a new listen.
    timer->start(stats.intervalMs);
}

// An "error" key takes precedence over "event". A message that is missing or not text is passed on
// as absent, not as an empty string.
void EngineServer::sendStatsItem(QLocalSocket *socket, const QCborValue &item) {
    const QCborMap map = item.toMap();
    if (map.contains(QStringLiteral("error"))) {
        const QCborMap e = map.value(QStringLiteral("error")).toMap();
        const QCborValue message = e.value(QStringLiteral("message"));
        write(socket,
              FrameCodec::encode(ChannelFrame::eventError(
                                     kStatsChannel, e.value(QStringLiteral("code")).toString(),
                                     message.isString() ? std::optional(message.toString()) : std::nullopt)
                                     .toMap()));
        return;
    }
    write(socket,
          FrameCodec::encode(ChannelFrame::event(kStatsChannel, map.value(QStringLiteral("event"))).toMap()));
}

void EngineServer::drop(Connection *connection) {
    // The pointer is compared before it is used, so a connection no longer in the list is simply
    // ignored.
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it->get() != connection)
            continue;
        // The timer belongs to the server, not to the connection, and would go on firing if it
        // were not deleted here.
        if (connection->statsTimer)
            connection->statsTimer->deleteLater();
        // Deleted later because this runs inside the socket's own disconnected signal. Erasing
        // comes last, as it frees the connection.
        if (connection->socket)
            connection->socket->deleteLater();
        m_connections.erase(it);
        return;
    }
}
