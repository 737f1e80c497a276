/*
 * Answers HTTP requests from the routes of a SimContext and writes each reply by hand as HTTP/1.1
 * text, optionally bent by a script that can delay, drop, replace, cut or stall it. handleRequest
 * copies Qt's request into a SimRequest, looks up the handler, logs the request, takes the script
 * and packs the remaining work into one closure that can run now or later. Control paths skip both
 * the log and the scripts, so scripted faults do not touch them. writeResponse settles the framing
 * and whether the connection closes or hangs.
 */
#include "sim_server.h"

#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

// The size goes out in hex, as chunked encoding requires: a full 65536-byte chunk starts with
// "10000".
QByteArray chunk(const QByteArray &data) {
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

// For HEAD the headers still describe the full body; just the body itself is left out.
void writeResponse(QTcpSocket *socket, const SimResponse &r, bool head) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason(r.status) + "\r\n";
    bool hasLength = false;
    for (const auto &[key, value] : r.headers) {
        hasLength = hasLength || key.compare("Content-Length", Qt::CaseInsensitive) == 0;
        out += key + ": " + value + "\r\n";
    }
    // HTTP gives these statuses no body, so neither a length nor chunked framing is announced for
    // them.
    const bool noBody = r.status == 204 || r.status == 304 || (r.status >= 100 && r.status < 200);
    if (r.chunked && !noBody)
        out += "Transfer-Encoding: chunked\r\n";
    else if (!hasLength && !noBody)
        out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    // A negative value means no limit, and cutAfter wins when both are set. The length above comes
    // from the whole body: with 100 bytes and cutAfter 10 the client is promised 100, receives 10
    // and sees the connection close.
    const qint64 limit = r.cutAfter >= 0 ? r.cutAfter : r.stallAfter;
    const QByteArray body = (head || noBody) ? QByteArray() : limit >= 0 ? r.body.left(limit) : r.body;
    if (r.chunked && !head && !noBody) {
        constexpr qsizetype kChunk = 64 * 1024;
        for (qsizetype at = 0; at < body.size(); at += kChunk)
            out += chunk(body.mid(at, kChunk));
        // The closing zero-size chunk is withheld under a limit, so a cut chunked body is as
        // visibly unfinished as one short of its Content-Length.
        if (limit < 0)
            out += "0\r\n\r\n";
    } else {
        out += body;
    }
    socket->write(out);
    if (r.stallAfter >= 0 && r.cutAfter < 0)
        return; // held open: the client's own limit has to end it
    // Closing after a cut body leaves the client short of the length it was promised.
    socket->disconnectFromHost();
}

// Copies what the handlers need, because a delayed answer runs after handleRequest has returned.
// The query stays percent-encoded, so an escaped & inside a value is not taken for a separator.
SimRequest toSimRequest(const QHttpServerRequest &request) {
    SimRequest r;
    r.method = methodName(request.method());
    r.path = request.url().path();
    r.query = request.url().query(QUrl::FullyEncoded);
    r.headers = request.headers();
    r.body = request.body();
    return r;
}

} // namespace

SimServer::SimServer(SimContext &context, QObject *parent)
    : QAbstractHttpServer(parent), m_context(context) {}

bool SimServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    const SimRequest req = toSimRequest(request);
    const bool head = req.method == "HEAD";
    const bool control = isControlPath(req.path);
    // HEAD tries the GET route first and a HEAD route second; the handler still sees "HEAD" in
    // req.method.
    const SimContext::Handler *handler = m_context.find(head && !control ? "GET" : req.method, req.path);
    if (!handler && head)
        handler = m_context.find("HEAD", req.path);
    std::optional<SimScript> script;
    if (!control) {
        m_context.record(req, handler == nullptr);
        script = m_context.takeScript(req);
    }

    // Captured by value, since this may run after the function returns. The handler is a bare
    // pointer, so its route must still exist when a delay ends.
    auto answer = [req, head, handler, script](QTcpSocket *s) {
        if (script && script->drop) {
            s->abort();
            return;
        }
        SimResponse response;
        // A scripted status replaces the whole answer and the handler does not run. With status 0
        // the handler runs, side effects included, and the script may still swap its body.
        if (script && script->status != 0) {
            response = SimResponse::raw(script->body, "application/json", script->status);
        } else if (handler) {
            response = (*handler)(req);
            if (script && script->hasBody)
                response.body = script->body;
        } else {
            response = SimResponse::error(404, QStringLiteral("Not found"));
        }
        if (script) {
            if (script->malformed) {
                response.body = R"({"data": [{"id": 1, "name": "cut)";
                response.headers.removeIf(
                    [](const auto &h) { return h.first.compare("Content-Type", Qt::CaseInsensitive) == 0; });
                response.withHeader("Content-Type", "application/json");
            }
            // Script headers are added to the existing ones. Chunking can be turned on here but
            // not off, and a limit of 0 counts: headers go out with no body.
            response.headers.append(script->headers);
            response.chunked = response.chunked || script->chunked;
            if (script->cutAfter >= 0)
                response.cutAfter = script->cutAfter;
            if (script->stallAfter >= 0)
                response.stallAfter = script->stallAfter;
        }
        writeResponse(s, response, head);
    };

    // Tested before the drop, so a script with both waits first and then aborts inside answer. The
    // timer is tied to the socket and dies with it; the state check covers a client that left
    // while the object still exists.
    if (script && script->delayMs > 0) {
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(script->delayMs, socket, [guard, answer] {
            if (guard && guard->state() == QAbstractSocket::ConnectedState)
                answer(guard);
        });
    } else if (script && script->drop) {
        // Closing inside the parser's callback would pull the socket from under it.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(0, socket, [guard] {
            if (guard)
                guard->abort();
        });
    } else {
        answer(socket);
    }
    // Claims the request even when the answer was a 404, so Qt does not go on to missingHandler.
    return true;
}

void SimServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) {
    // handleRequest answers everything; this is only reached if Qt decides otherwise.
    m_context.record(toSimRequest(request), true);
    writeResponse(socket, SimResponse::error(404, QStringLiteral("Not found")), false);
}
