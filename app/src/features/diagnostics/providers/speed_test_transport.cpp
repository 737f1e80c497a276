/*
 * Carries out the three exchanges over QNetworkAccessManager. Each one starts a request, puts a
 * Watchdog on the reply, connects handlers that count bytes or note signs of life, and suspends
 * until whenDone completes. A stall makes the watchdog abort the reply, which finishes it, so
 * timeouts leave by the same path as ordinary endings. Replies are held in QPointers because they
 * can vanish while the coroutine is suspended.
 */
#include "features/diagnostics/providers/speed_test_transport.h"

#include "core/async/completion.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

bool isSuccess(QNetworkReply *reply) {
    // Without an HTTP response the attribute is empty and converts to 0, which counts as no
    // success.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

QNetworkRequest plainRequest(const QUrl &url) {
    QNetworkRequest request(url);
    // An answer from a cache would measure the local disk instead of the network, so loading from
    // and saving to it are both turned off.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are followed, except from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(0); // the watchdog below keeps time on the injected clock
    return request;
}

// Aborts the reply when it stays silent too long: `connectLimit` until the peer shows first,
// then `activeLimit` after every sign of progress.
class Watchdog {
public:
    Watchdog(Clock &clock, QNetworkReply *reply, std::chrono::milliseconds connectLimit,
             std::chrono::milliseconds activeLimit)
        : m_clock(clock), m_reply(reply), m_active(activeLimit) {
        // The connect limit starts running at construction; the first call to alive() replaces it
        // with the active limit.
        arm(connectLimit);
    }
    void alive() { arm(m_active); }

private:
    void arm(std::chrono::milliseconds limit) {
        // The callback captures a guarded pointer rather than the watchdog, so it does nothing
        // once the reply has been deleted.
        QPointer<QNetworkReply> reply = m_reply;
        m_timer = m_clock.schedule(limit, [reply] {
            if (reply)
                reply->abort();
        });
    }
    Clock &m_clock;
    QPointer<QNetworkReply> m_reply;
    std::chrono::milliseconds m_active;
    std::unique_ptr<ClockTimer> m_timer;
};

// Completes when the reply has finished, was aborted, or went away with the manager. The waiter
// resumes from the event loop, never inside the reply's own signal.
Completion<bool> whenDone(QNetworkReply *reply) {
    Completion<bool> done;
    QObject::connect(reply, &QNetworkReply::finished,
                     [done] { QTimer::singleShot(0, [done] { done.complete(true); }); });
    // False tells the waiter that the reply object no longer exists and must not be read.
    QObject::connect(reply, &QObject::destroyed,
                     [done] { QTimer::singleShot(0, [done] { done.complete(false); }); });
    return done;
}

} // namespace

NetworkSpeedTestTransport::NetworkSpeedTestTransport(Clock &clock)
    : m_clock(clock), m_nam(std::make_unique<QNetworkAccessManager>()) {}

// Defined here, where QNetworkAccessManager is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
NetworkSpeedTestTransport::~NetworkSpeedTestTransport() = default;

QCoro::Task<bool> NetworkSpeedTestTransport::head(QUrl url, ms connectLimit, ms receiveLimit) {
    QPointer<QNetworkReply> reply = m_nam->head(plainRequest(url));
    Watchdog watchdog(m_clock, reply, connectLimit, receiveLimit);
    // Declared after the watchdog and so destroyed before it, which disconnects the handler while
    // the watchdog it refers to still exists.
    const QObject context; // ends the handlers below with this frame
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &context, [&watchdog] { watchdog.alive(); });
    const Completion<bool> done = whenDone(reply);
    const bool finished = co_await done;
    if (!finished || !reply)
        co_return false;
    // Deletion waits for the event loop, so the error and status can still be read on the next
    // line.
    reply->deleteLater();
    co_return reply->error() == QNetworkReply::NoError &&isSuccess(reply);
}

QCoro::Task<qint64> NetworkSpeedTestTransport::download(QUrl url, ms connectLimit, ms receiveLimit,
                                                        Progress onChunk) {
    QPointer<QNetworkReply> reply = m_nam->get(plainRequest(url));
    Watchdog watchdog(m_clock, reply, connectLimit, receiveLimit);
    qint64 received = 0;
    bool refused = false;
    QNetworkReply *r = reply;
    const QObject context; // ends the handlers below with this frame
    QObject::connect(r, &QNetworkReply::metaDataChanged, &context, [&, r] {
        watchdog.alive();
        if (!isSuccess(r)) {
            // Set before abort(), which can emit further signals at once; the flag keeps an error
            // page's body out of the count.
            refused = true;
            r->abort();
        }
    });
    QObject::connect(r, &QIODevice::readyRead, &context, [&, r] {
        watchdog.alive();
        if (refused)
            return;
        // Counted and dropped: only the amount matters.
        received += r->skip(r->bytesAvailable());
        // A reply without a Content-Length is passed on as -1, the agreed mark for an unknown
        // total.
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        onChunk(received, length.isValid() ? length.toLongLong() : -1);
    });
    const Completion<bool> done = whenDone(r);
    const bool finished = co_await done;
    if (finished && reply)
        reply->deleteLater();
    // A transfer that broke off or stalled still returns the bytes counted so far; only a refused
    // status gives 0. The counter lives in this frame, so it can be read even if the reply is
    // gone.
    co_return refused ? 0 : received;
}

QCoro::Task<qint64> NetworkSpeedTestTransport::upload(QUrl url, QByteArray body, ms connectLimit,
                                                      ms sendLimit, Progress onProgress) {
    QNetworkRequest request = plainRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    QPointer<QNetworkReply> reply = m_nam->post(request, body);
    Watchdog watchdog(m_clock, reply, connectLimit, sendLimit);
    qint64 sent = 0;
    QNetworkReply *r = reply;
    const QObject context; // ends the handlers below with this frame
    QObject::connect(r, &QNetworkReply::uploadProgress, &context, [&](qint64 done, qint64 total) {
        watchdog.alive();
        // Keeps the count from going backwards: after 5242880, a later report of 0 changes nothing
        // and is not passed on, though it has already renewed the watchdog.
        if (done <= sent)
            return;
        sent = done;
        onProgress(sent, total);
    });
    // Once the body is out, the reply header also counts as a sign of life and starts a new send
    // limit.
    QObject::connect(r, &QNetworkReply::metaDataChanged, &context, [&watchdog] { watchdog.alive(); });
    const Completion<bool> done = whenDone(r);
    const bool finished = co_await done;
    if (finished && reply)
        reply->deleteLater();
    co_return sent;
}
