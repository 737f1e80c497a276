/*
 * Implements both ends of a local socket that carries links between two runs of the app. The
 * receiving end decodes frames per connection, answers each valid call and passes its link through
 * the path mapping to the router. The sending end connects, writes one call and waits for the
 * matching result. The command-line link reaches the router by the same mapping without the
 * socket. A count of open sockets and an idle timer per connection limit what peers can hold.
 */
#include "frame/router/deep_link_service.h"

#include "core/async/clock.h"
#include "core/channel/channel_frame.h"
#include "core/channel/frame_codec.h"
#include "core/channel/local_connect.h"
#include "core/channel/socket_directory.h"
#include "core/config/endpoints.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "frame/router/deep_link.h"
#include "frame/router/router.h"

#include <QCoroLocalSocket>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

namespace {
const QString kTag = QStringLiteral("DEEPLINK");
const QString kLinkArg = QStringLiteral("link");
} // namespace

DeepLinkService::DeepLinkService(Router &router, QString webAppHost, Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_router(router), m_webAppHost(std::move(webAppHost)) {}

// m_ownClock is declared before m_clock, so the clock exists when the reference is bound to it.
// Swapping the two members would break this.
DeepLinkService::DeepLinkService(Router &router, QString webAppHost, QObject *parent)
    : QObject(parent), m_ownClock(std::make_unique<SystemClock>()), m_clock(*m_ownClock), m_router(router),
      m_webAppHost(std::move(webAppHost)) {}

// The server and its connections go first: their idle timers come from the clock.
DeepLinkService::~DeepLinkService() {
    // As a child the server would otherwise be deleted by QObject, after this class's members, its
    // own clock included, were gone. The accepted sockets are children of the server and go with
    // it, while m_open still exists for their destroyed handler. If listen() never succeeded the
    // pointer is null and nothing happens.
    delete m_server;
}

std::unique_ptr<DeepLinkService> DeepLinkService::provide(AppScope &scope) {
    return std::make_unique<DeepLinkService>(scope.get<Router>(), scope.get<Endpoints>().webAppHost,
                                             scope.clock());
}

void DeepLinkService::handleInitialLink() {
    if (m_initialHandled)
        return;
    // Set even when there is no link, so a link stored after the first call is not opened.
    m_initialHandled = true;
    if (m_initialLink.isEmpty() || m_initialLink == QLatin1String("/"))
        return;
    onDeepLink(m_initialLink);
}

void DeepLinkService::onDeepLink(const QString &link) {
    // The link itself is never logged: it may carry a query.
    if (const auto path = DeepLink::toPath(link, m_webAppHost))
        m_router.openLink(*path);
}

bool DeepLinkService::listen(const QString &socketPath) {
    if (socketPath.isEmpty())
        return false;
    const QFileInfo info(socketPath);
    // The results of creating the directory and narrowing it to the owner are not tested one by
    // one; the privacy check that follows decides whether the channel opens.
    QDir().mkpath(info.absolutePath());
    QFile::setPermissions(info.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (QString why; !socketDirectoryIsPrivate(socketPath, why)) {
        DebugLog::instance().log(kTag, QStringLiteral("Canal de enlaces no abierto"), why);
        return false;
    }
    m_server = new QLocalServer(this);
    // Has to be set before listen(), because it governs the access rights of the socket being
    // created.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath)) {
        // A socket file left by a run that crashed (the caller found nobody answering): take it over.
        QLocalServer::removeServer(socketPath);
        if (!m_server->listen(socketPath)) {
            DebugLog::instance().log(kTag, QStringLiteral("No se pudo abrir el canal de enlaces"));
            delete m_server;
            m_server = nullptr;
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

namespace {
// What one connection of the link socket holds while it is served.
struct LinkPeer {
    explicit LinkPeer(quint32 maxFrame) : codec(maxFrame) {}
    // Keeps the bytes of an unfinished frame from one read to the next.
    FrameCodec codec;
    std::unique_ptr<ClockTimer> idle;
};

// abort() closes at once without waiting for unsent data. Deletion is deferred because the call
// can come from inside one of the socket's own signal handlers.
void drop(QLocalSocket *socket) {
    socket->abort();
    socket->deleteLater();
}
} // namespace

void DeepLinkService::serve(QLocalSocket *socket) {
    // With four connections open, a fifth is dropped before it is counted. The handler that lowers
    // m_open is connected only after the increment, so a refused socket does not disturb the
    // count.
    if (m_open >= kMaxConnections) {
        DebugLog::instance().log(kTag, QStringLiteral("Canal de enlaces ocupado: conexión rechazada"));
        drop(socket);
        return;
    }
    ++m_open;
    // Tied to destruction and not to disconnection, so a socket waiting for its deferred deletion
    // still takes up a place and is counted down once.
    connect(socket, &QObject::destroyed, this, [this] { --m_open; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);

    // The peer lives as long as the handlers that capture it, which go with the socket's
    // connections. The timer callback captures only the guarded socket: if it held the peer, the
    // peer would own itself through its timer and never be freed.
    auto peer = std::make_shared<LinkPeer>(kMaxFrameBytes);
    QPointer<QLocalSocket> guard(socket);
    auto armIdle = [this, peer, guard] {
        peer->idle = m_clock.schedule(kIdleLimit, [guard] {
            if (guard) {
                DebugLog::instance().log(kTag, QStringLiteral("Conexión inactiva en el canal de enlaces"));
                drop(guard);
            }
        });
    };
    armIdle();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, peer, armIdle] {
        // Arriving bytes restart the five-second limit, even when they do not complete a frame.
        armIdle();
        QCborMap map;
        // Bounded reads: a partial frame never holds more than one frame's worth of bytes.
        while (socket->bytesAvailable() > 0) {
            // Takes at most 65536 bytes plus one header. The inner loop then uses up the complete
            // frames before more is read.
            peer->codec.append(socket->read(kMaxFrameBytes + FrameCodec::kHeaderBytes));
            for (;;) {
                const FrameCodec::Status status = peer->codec.next(map);
                if (status == FrameCodec::Status::NeedMore)
                    break;
                // A decoding error, a map that is no channel frame and a frame of another kind all
                // end in the same refusal below.
                const std::optional<ChannelFrame> frame =
                    status == FrameCodec::Status::Frame ? ChannelFrame::fromMap(map) : std::nullopt;
                if (!frame || frame->kind != ChannelFrame::Kind::Call) {
                    DebugLog::instance().log(kTag, QStringLiteral("Trama no válida en el canal de enlaces"));
                    peer->idle.reset();
                    drop(socket);
                    return;
                }
                // Sent before the method is examined, so an unknown method gets the same null
                // result. The call's id is copied so that the sender can match the answer.
                socket->write(FrameCodec::encode(ChannelFrame::result(frame->id, QCborValue()).toMap()));
                if (frame->method == QLatin1String(kMethod))
                    onDeepLink(frame->args.toMap().value(kLinkArg).toString());
            }
        }
    });
}

QCoro::Task<bool> DeepLinkService::isAnswered(QString socketPath, std::chrono::milliseconds limit) {
    // Connecting is the whole test: no frame is sent, and the socket closes when the coroutine
    // ends.
    QLocalSocket socket;
    const bool connected = co_await connectLocalSocket(socket, socketPath, limit);
    co_return connected;
}

QCoro::Task<bool> DeepLinkService::forward(QString socketPath, QString link,
                                           std::chrono::milliseconds limit) {
    // A link goes only to a socket of this user's own running instance.
    if (QString why; !socketDirectoryIsPrivate(socketPath, why))
        co_return false;
    QLocalSocket socket;
    // Named, not awaited inside the condition: g++ 12 never destroys an awaited temporary there.
    const bool connected = co_await connectLocalSocket(socket, socketPath, limit);
    if (!connected)
        co_return false;
    QCborMap args;
    args.insert(kLinkArg, link);
    socket.write(FrameCodec::encode(ChannelFrame::call(1, QString::fromLatin1(kMethod), args).toMap()));
    FrameCodec codec;
    QCborMap map;
    // An answer may arrive in pieces, so the codec collects them until a frame is complete. The
    // limit applies to each read afresh, not to the exchange as a whole.
    while (socket.state() == QLocalSocket::ConnectedState) {
        const QByteArray bytes = co_await qCoro(socket).readAll(limit);
        // Nothing read means a time-out or a closed connection; the caller then starts up as
        // usual.
        if (bytes.isEmpty())
            co_return false;
        codec.append(bytes);
        if (codec.next(map) == FrameCodec::Status::Frame) {
            const auto frame = ChannelFrame::fromMap(map);
            // The result's value is not looked at, so true means the call was received, not that
            // the link led to a page.
            co_return frame && frame->kind == ChannelFrame::Kind::Result && frame->id == 1;
        }
    }
    co_return false;
}
