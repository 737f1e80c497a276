/*
 * Serves a tiny HTTP endpoint that takes one OAuth redirect and keeps its result. Each accepted
 * socket gets a buffer, onReadyRead() fills it until the header block is complete, and
 * handleRequestLine() picks a page and, for the callback path, an outcome. The browser is answered
 * before finish() closes the server and emits finished(). An entry in m_buffers means that the
 * socket's request is still being collected. listen() must succeed before redirectUri() is of use.
 */
#include "platform/google/loopback_redirect_listener.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray page(const QString &message) {
    return QByteArrayLiteral(
               "<!doctype html><html><head><meta charset=\"utf-8\"><title>Qorvane</title></head>"
               "<body style=\"font-family:sans-serif;text-align:center;margin-top:4em\"><p>") +
           message.toHtmlEscaped().toUtf8() + QByteArrayLiteral("</p></body></html>");
}

} // namespace

LoopbackRedirectListener::LoopbackRedirectListener(QString expectedState, QObject *parent)
    : QObject(parent), m_expectedState(std::move(expectedState)), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackRedirectListener::onNewConnection);
}

LoopbackRedirectListener::~LoopbackRedirectListener() = default;

bool LoopbackRedirectListener::listen() {
    // Loopback only: the authorization code must never be reachable from another machine.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    // Kept: the code exchange must name the same address after the listener has closed.
    m_redirectUri.setScheme(QStringLiteral("http"));
    m_redirectUri.setHost(QStringLiteral("127.0.0.1"));
    // The listen call asked for port 0, so the system chose the port and it can be read only now.
    m_redirectUri.setPort(m_server->serverPort());
    m_redirectUri.setPath(QString::fromLatin1(kCallbackPath));
    return true;
}

void LoopbackRedirectListener::cancel() {
    finish(Outcome::Cancelled);
}

void LoopbackRedirectListener::onNewConnection() {
    // One newConnection signal can stand for several waiting sockets, so the queue is drained
    // until it gives null.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

// A request can arrive in pieces, so each call appends to the socket's buffer and returns until
// the blank line is there. Data that comes after the request was taken finds no buffer and is
// ignored.
void LoopbackRedirectListener::onReadyRead(QTcpSocket *socket) {
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    it.value() += socket->readAll();
    if (it.value().size() > kMaxRequestBytes) {
        // Erased before abort(), which can emit disconnected at once; that handler removes the
        // same entry and would leave the iterator dangling.
        m_buffers.erase(it);
        socket->abort();
        return;
    }
    // Only the request line matters; wait for the end of the header block before answering.
    if (!it.value().contains("\r\n\r\n"))
        return;
    // Copied out before the erase below destroys the buffer.
    const QByteArray line = it.value().left(it.value().indexOf("\r\n"));
    m_buffers.erase(it);
    handleRequestLine(socket, line);
}

// Expects three parts, as in "GET /callback?state=S&code=C HTTP/1.1". A malformed request or
// another path is answered without ending the wait.
void LoopbackRedirectListener::handleRequestLine(QTcpSocket *socket, const QByteArray &line) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || parts[0] != "GET") {
        reply(socket, 400, QStringLiteral("Solicitud no válida."));
        return;
    }
    const QUrl target(QString::fromLatin1(parts[1]));
    // A socket accepted before the server closed can still deliver a second callback; it gets the
    // 404 and leaves the first outcome alone.
    if (target.path() != QLatin1String(kCallbackPath) || isFinished()) {
        reply(socket, 404, QStringLiteral("No encontrado."));
        return;
    }
    const QUrlQuery query(target);
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    if (state != m_expectedState) {
        // A redirect that this sign-in did not start (a forged or stale link) must not sign anybody in.
        reply(socket, 400, QStringLiteral("El inicio de sesión fue rechazado. Vuelve a la aplicación."));
        finish(Outcome::StateMismatch);
        return;
    }
    const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    // An error wins over a code. error=access_denied gives Cancelled, error=server_error gives
    // Failed with that text, and a callback with neither gives Failed with "missing_code".
    if (!error.isEmpty() || code.isEmpty()) {
        reply(socket, 200, QStringLiteral("Inicio de sesión cancelado. Ya puedes cerrar esta ventana."));
        m_errorCode = error.isEmpty() ? QStringLiteral("missing_code") : error;
        finish(error == QLatin1String("access_denied") ? Outcome::Cancelled : Outcome::Failed);
        return;
    }
    reply(socket, 200, QStringLiteral("Listo. Ya puedes cerrar esta ventana y volver a Qorvane."));
    // Stored before finish(), since whoever waits for finished() may read it during the emit.
    m_code = code;
    finish(Outcome::Code);
}

void LoopbackRedirectListener::reply(QTcpSocket *socket, int status, const QString &message) {
    const QByteArray body = page(message);
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    out += "Content-Type: text/html; charset=utf-8\r\n";
    out += "Cache-Control: no-store\r\n";
    // Counts UTF-8 bytes, not characters: an accented letter such as "á" takes two.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    // The page must reach the browser even when the sign-in (and this listener) ends right now.
    m_buffers.remove(socket);
    // From here the socket no longer belongs to the listener: its handlers are cut and its parent
    // is cleared, so destroying the listener leaves it alive. It deletes itself on disconnect, or
    // after 5 seconds if the browser never closes. disconnectFromHost() sends the pending bytes
    // before closing.
    socket->disconnect(this);
    socket->setParent(nullptr);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kReplyGraceMs, socket, &QObject::deleteLater);
    socket->write(out);
    socket->disconnectFromHost();
}

// The first outcome wins and later calls do nothing, so a time-out or cancel() cannot overwrite a
// code already received.
void LoopbackRedirectListener::finish(Outcome outcome) {
    if (isFinished())
        return;
    m_outcome = outcome;
    // One shot: nothing else may connect once the answer is in.
    m_server->close();
    // Emitted last, because a receiver may destroy this listener in response.
    emit finished();
}
