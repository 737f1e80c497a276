/*
 * Carries calls and channel subscriptions to the engine over one local socket, opened on demand by
 * invoke() or listen(). invoke() numbers a call, files it in m_pending and sends its frame or
 * queues it for onConnected(). Incoming bytes pass through m_reader to handleFrame(), which
 * resumes the matching call or emits an event. closeConnection() returns everything to idle and
 * fails the calls still out. Resumed calls and signal listeners may close the connection or
 * destroy the messenger, so the order of steps around them matters.
 */
#include "core/channel/local_socket_messenger.h"

#include "core/channel/socket_directory.h"

#include "core/channel/channel_frame.h"
#include "core/log/debug_log.h"

#include <QFileInfo>
#include <QLocalSocket>

#include <coroutine>

namespace {

const QString kTag = QStringLiteral("VPN");

} // namespace

// Shared between m_pending and the waiting coroutine, so the reply stays readable after the
// messenger is gone.
struct LocalSocketMessenger::Pending {
    std::optional<ChannelReply> reply;
    std::coroutine_handle<> waiter;

    // Stores the outcome and resumes the waiting call. Nothing of the messenger may be touched
    // after this returns: the resumed coroutine may have destroyed it.
    static void complete(const std::shared_ptr<Pending> &pending, ChannelReply reply) {
        pending->reply = std::move(reply);
        // The reply is stored first because await_resume() reads it during resume(). Clearing the
        // handle keeps it from being resumed twice.
        if (auto waiter = std::exchange(pending->waiter, {}))
            waiter.resume();
    }
};

class LocalSocketMessenger::Awaiter {
public:
    explicit Awaiter(std::shared_ptr<Pending> pending) : m_pending(std::move(pending)) {}
    // True when the outcome arrived while invoke() was still connecting or sending. Suspending
    // then would wait for a resume that has already been passed by.
    bool await_ready() const noexcept { return m_pending->reply.has_value(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { m_pending->waiter = h; }
    ChannelReply await_resume() { return std::move(*m_pending->reply); }

private:
    std::shared_ptr<Pending> m_pending;
};

LocalSocketMessenger::LocalSocketMessenger(QString socketPath, QObject *parent)
    : ChannelMessenger(parent), m_path(std::move(socketPath)) {}

LocalSocketMessenger::~LocalSocketMessenger() {
    // No caller may wait forever: calls still out end as lost. New calls made by the resumed
    // callers fail at once instead of opening a connection on a dying object.
    m_closing = true;
    closeConnection(ChannelReply::Kind::ConnectionLost, QStringLiteral("the channel was shut down"));
}

QCoro::Task<ChannelReply> LocalSocketMessenger::invoke(QString method, QCborValue args) {
    if (m_closing)
        co_return ChannelReply::ofKind(ChannelReply::Kind::ConnectionLost,
                                       QStringLiteral("the channel was shut down"));
    // A refused call uses up its number too, so a number is not handed out again.
    const quint64 id = m_nextId++;
    const QByteArray framed = FrameCodec::encode(ChannelFrame::call(id, method, args).toMap());
    if (framed.isEmpty())
        co_return ChannelReply::ofKind(ChannelReply::Kind::Refused,
                                       QStringLiteral("the call's frame exceeds 1 MiB"));

    auto pending = std::make_shared<Pending>();
    // Filed before anything is sent: connecting or writing may fail right here, and
    // closeConnection() only fails the calls it finds in the map.
    m_pending.emplace(id, pending);
    switch (m_state) {
    case State::Idle:
        // Queued before connecting, since connected() may fire inside startConnecting() and
        // onConnected() sends what is queued at that moment.
        m_queued.append(framed);
        startConnecting();
        break;
    case State::Connecting:
        m_queued.append(framed);
        break;
    case State::Connected:
        sendNow(framed);
        break;
    }
    // From here on only `pending` is used: the messenger may be gone when the answer comes.
    Awaiter answer(pending);
    co_return co_await answer;
}

void LocalSocketMessenger::listen(const QString &channel) {
    // The list outlives a connection, so onConnected() asks for these channels again after a loss.
    // A repeated listen is stored once but sent again when connected.
    if (!m_listening.contains(channel))
        m_listening.append(channel);
    switch (m_state) {
    case State::Idle:
        if (!m_closing)
            startConnecting(); // sends every listened channel once connected
        break;
    case State::Connecting:
        break;
    case State::Connected:
        sendNow(FrameCodec::encode(ChannelFrame::listen(channel).toMap()));
        break;
    }
}

void LocalSocketMessenger::cancel(const QString &channel) {
    // Without a connection this is enough, as onConnected() sends only the channels still listed.
    m_listening.removeAll(channel);
    if (m_state == State::Connected)
        sendNow(FrameCodec::encode(ChannelFrame::cancel(channel).toMap()));
}

void LocalSocketMessenger::startConnecting() {
    QString why;
    if (!socketDirectoryIsPrivate(why)) {
        // The state is still Idle here and no socket exists; this fails the calls already filed,
        // and a later call repeats the check.
        closeConnection(ChannelReply::Kind::NoEngine, why);
        return;
    }
    // State and slots must be in place before connectToServer(), whose signals may arrive inside
    // the call: onConnected() ignores any state but Connecting.
    m_state = State::Connecting;
    m_reader.reset();
    auto *socket = new QLocalSocket(this);
    m_socket = socket;
    connect(socket, &QLocalSocket::connected, this, &LocalSocketMessenger::onConnected);
    connect(socket, &QLocalSocket::errorOccurred, this, &LocalSocketMessenger::onSocketError);
    connect(socket, &QLocalSocket::disconnected, this, &LocalSocketMessenger::onDisconnected);
    connect(socket, &QLocalSocket::readyRead, this, &LocalSocketMessenger::onReadyRead);
    // On a Unix socket this usually settles at once, emitting connected() or errorOccurred().
    socket->connectToServer(m_path);
}

void LocalSocketMessenger::onConnected() {
    if (m_state != State::Connecting)
        return;
    m_state = State::Connected;
    // A copy, because sendNow() can end in closeConnection(), whose resumed callers may change
    // m_listening. Subscriptions go out ahead of the queued calls, so the engine reads them first.
    const QStringList channels = m_listening;
    for (const QString &channel : channels)
        sendNow(FrameCodec::encode(ChannelFrame::listen(channel).toMap()));
    const QByteArrayList queued = std::exchange(m_queued, {});
    for (const QByteArray &framed : queued) {
        if (m_state != State::Connected)
            return; // the write failed and closed the connection; the calls have been failed
        sendNow(framed);
    }
}

void LocalSocketMessenger::onSocketError() {
    if (!m_socket)
        return;
    if (m_state == State::Connecting) {
        closeConnection(ChannelReply::Kind::NoEngine,
                        QStringLiteral("the engine is not running (%1)").arg(m_socket->errorString()));
        return;
    }
    // An error on a standing connection takes the disconnect path, so answers already received are
    // delivered before the remaining calls fail.
    onDisconnected();
}

void LocalSocketMessenger::onDisconnected() {
    if (!m_socket || m_state != State::Connected)
        return;
    // Answers sent just before the engine hung up still count.
    if (m_socket->bytesAvailable() > 0) {
        // Handling the last frames may destroy the messenger, so the guard is taken before reading
        // and tested before any member.
        QPointer<LocalSocketMessenger> self(this);
        onReadyRead();
        if (!self || !m_socket)
            return;
    }
    closeConnection(ChannelReply::Kind::ConnectionLost, QStringLiteral("the engine closed the connection"));
}

void LocalSocketMessenger::onReadyRead() {
    if (!m_socket)
        return;
    QLocalSocket *const socket = m_socket;
    m_reader.append(socket->readAll());
    QPointer<LocalSocketMessenger> self(this);
    QCborMap map;
    // One read may bring several frames or part of one: with two and a half buffered, two are
    // handled and the half waits for more bytes.
    for (;;) {
        switch (m_reader.next(map)) {
        case FrameCodec::Status::NeedMore:
            return;
        case FrameCodec::Status::Broken:
            closeConnection(ChannelReply::Kind::ConnectionLost,
                            QStringLiteral("the engine broke the framing: ") + m_reader.error());
            return;
        case FrameCodec::Status::Frame:
            break;
        }
        const auto frame = ChannelFrame::fromMap(map);
        // Request kinds parse correctly but only travel towards the engine, so receiving one is as
        // much a breach as an unreadable map.
        if (!frame || frame->isRequest()) {
            closeConnection(ChannelReply::Kind::ConnectionLost,
                            QStringLiteral("the engine sent a frame outside the protocol"));
            return;
        }
        if (!handleFrame(*frame))
            return;
        // `self` is tested first because m_socket may no longer exist. A different socket means a
        // handler closed this connection and a new one was started.
        if (!self || m_socket != socket)
            return; // a listener or a resumed call closed the connection or the messenger
    }
}

bool LocalSocketMessenger::handleFrame(const ChannelFrame &frame) {
    switch (frame.kind) {
    case ChannelFrame::Kind::Result:
    case ChannelFrame::Kind::Error:
    case ChannelFrame::Kind::NotImplemented: {
        const auto it = m_pending.find(frame.id);
        // A second answer to the same call also lands here, since the first one removed its entry.
        if (it == m_pending.end()) {
            closeConnection(
                ChannelReply::Kind::ConnectionLost,
                QStringLiteral("the engine answered call %1, which is not outstanding").arg(frame.id));
            return false;
        }
        // The entry is copied out and erased before completing: the resumed caller may start new
        // calls or destroy the messenger along with the map.
        const std::shared_ptr<Pending> pending = it->second;
        m_pending.erase(it);
        if (frame.kind == ChannelFrame::Kind::Result)
            Pending::complete(pending, ChannelReply::ofResult(frame.value));
        else if (frame.kind == ChannelFrame::Kind::Error)
            Pending::complete(pending, ChannelReply::ofError(frame.code, frame.message));
        else
            Pending::complete(pending, ChannelReply::ofKind(ChannelReply::Kind::NotImplemented));
        return true;
    }
    case ChannelFrame::Kind::Event:
        emit eventReceived(frame.channel, frame.value);
        return true;
    case ChannelFrame::Kind::EventError:
        emit eventErrorReceived(frame.channel, frame.code, frame.message.value_or(QString()));
        return true;
    case ChannelFrame::Kind::Call:
    case ChannelFrame::Kind::Listen:
    case ChannelFrame::Kind::Cancel:
        break;
    }
    return false;
}

void LocalSocketMessenger::sendNow(const QByteArray &framed) {
    // An earlier write may have closed the connection, leaving nothing to write to.
    if (!m_socket)
        return;
    m_socket->write(framed);
    // Hand the bytes to the kernel now rather than on the next loop turn: one round trip matters.
    m_socket->flush();
}

void LocalSocketMessenger::closeConnection(ChannelReply::Kind failWith, const QString &reason) {
    // Members return to idle before any caller is resumed, so one that retries at once starts a
    // fresh connection.
    QLocalSocket *socket = std::exchange(m_socket, nullptr);
    const State was = std::exchange(m_state, State::Idle);
    if (socket) {
        // Slots are detached first because abort() can emit disconnected() and re-enter this code.
        // Deletion is deferred, as this may run inside one of the socket's own signals.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    // Read before reset() empties the buffer.
    const bool truncated = m_reader.hasPartialFrame();
    m_reader.reset();
    m_queued.clear();
    // Moved to a local, so calls made by resumed callers enter a new map and are not failed by the
    // loop below.
    std::map<quint64, std::shared_ptr<Pending>> pending = std::exchange(m_pending, {});

    // Shutdown is not logged, nor is a close that found no connection and no call out, such as
    // listen() refused by the directory check.
    if (!m_closing && (was != State::Idle || !pending.empty())) {
        QString details = reason;
        if (truncated)
            details += QStringLiteral("; a frame was cut short");
        if (!pending.empty())
            details += QStringLiteral("; %1 call(s) failed").arg(pending.size());
        DebugLog::instance().log(kTag,
                                 failWith == ChannelReply::Kind::NoEngine
                                     ? QStringLiteral("Motor VPN no disponible")
                                     : QStringLiteral("Conexion con el motor VPN cerrada"),
                                 details);
    }
    // Only locals from here on: a resumed call may destroy the messenger.
    for (auto &[id, call] : pending)
        Pending::complete(call, ChannelReply::ofKind(failWith, reason));
}

bool LocalSocketMessenger::socketDirectoryIsPrivate(QString &why) const {
    // The leading :: selects the free function; the bare name would call this method again.
    if (::socketDirectoryIsPrivate(m_path, why))
        return true;
    why = QStringLiteral("the engine is not usable: ") + why;
    return false;
}
