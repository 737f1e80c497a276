#include "core/http/http_client.h"

#include "core/http/redirect_rule.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTcpSocket>

#include <QCoroAbstractSocket>
#include <QCoroNetwork>

namespace {

// Timers of one exchange, shared with the callbacks that may outlive the coroutine's wait.
struct ExchangeTimers {
    Clock &clock;
    std::chrono::milliseconds receiveLimit;
    QPointer<QNetworkReply> reply;
    std::unique_ptr<ClockTimer> connectTimer;
    std::unique_ptr<ClockTimer> receiveTimer;
    std::optional<HttpFailureKind> timedOut;
    bool sent = false;
    qint64 maxBody = 0;
    bool tooLarge = false;

    void expire(HttpFailureKind kind) {
        if (timedOut || tooLarge || !reply || reply->isFinished())
            return;
        timedOut = kind;
        reply->abort();
    }
    // Stops a reply whose body (announced or received) passes the limit, before it is buffered whole.
    void checkSize(qint64 bytes) {
        if (bytes <= maxBody || timedOut || tooLarge || !reply || reply->isFinished())
            return;
        tooLarge = true;
        reply->abort();
    }
};

void restartReceiveTimer(const std::shared_ptr<ExchangeTimers> &t) {
    std::weak_ptr<ExchangeTimers> weak = t;
    t->receiveTimer = t->clock.schedule(t->receiveLimit, [weak] {
        if (auto s = weak.lock())
            s->expire(HttpFailureKind::ReceiveTimeout);
    });
}

QString errorName(QNetworkReply::NetworkError error) {
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

HttpFailureKind kindOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return HttpFailureKind::BadCertificate;
    case QNetworkReply::OperationCanceledError:
        return HttpFailureKind::Cancelled;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return HttpFailureKind::ConnectionError;
    default:
        return HttpFailureKind::Unknown;
    }
}

// Whether host:port of url opens a TCP connection within limit (a one-off check after a silent
// first window, never on the normal path).
QCoro::Task<bool> acceptsConnections(QUrl url, std::chrono::milliseconds limit) {
    QTcpSocket socket;
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    socket.connectToHost(url.host(), quint16(port));
    const bool open = co_await qCoro(socket).waitForConnected(limit);
    socket.abort();
    co_return open;
}

} // namespace

HttpClient::HttpClient(Clock &clock, HttpClientConfig config)
    : m_clock(clock), m_config(std::move(config)), m_baseHeaders(m_config.baseHeaders),
      m_nam(std::make_unique<QNetworkAccessManager>()) {
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() = default;

QUrl HttpClient::resolve(const QString &path, const QUrlQuery &query) const {
    QUrl url(path);
    if (url.isRelative())
        url = m_config.baseUrl.resolved(QUrl(path));
    if (!query.isEmpty()) {
        QUrlQuery merged(url);
        for (const auto &[key, value] : query.queryItems(QUrl::FullyEncoded))
            merged.addQueryItem(key, value);
        url.setQuery(merged);
    }
    return url;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
    HttpCall call;
    call.original = request;
    call.client = this;
    HttpHeaders headers = m_baseHeaders;
    headers.merge(request.headers);
    request.headers = headers;
    request.url = resolve(request.path, request.query);
    call.request = std::move(request);
    const QList<std::shared_ptr<HttpStage>> stages = m_stages;

    for (const auto &stage : stages)
        co_await stage->onRequest(call);

    std::optional<HttpException> failure;
    std::optional<HttpResponse> response;
    try {
        response = co_await transport(call.request);
        if (!m_config.isSuccess(response->status)) {
            const QString message =
                QStringLiteral("%1 %2: status %3 %4")
                    .arg(QString::fromLatin1(call.request.method), call.request.loggablePath())
                    .arg(response->status)
                    .arg(QString::fromLatin1(response->reasonPhrase));
            failure.emplace(HttpFailureKind::BadResponse, message, std::move(*response));
            response.reset();
        }
    } catch (const HttpException &e) {
        failure.emplace(e);
    }

    if (response) {
        for (const auto &stage : stages)
            co_await stage->onResponse(call, *response);
        co_return std::move(*response);
    }
    for (const auto &stage : stages) {
        // Named, not awaited inside the condition: g++ 12 never destroys an awaited temporary there.
        std::optional<HttpResponse> resolved = co_await stage->onError(call, *failure);
        if (resolved)
            co_return std::move(*resolved);
    }
    throw *failure;
}

QCoro::Task<HttpResponse> HttpClient::transport(const HttpRequest &request) {
    HttpRequest hop = request;
    for (int followed = 0;; ++followed) {
        // Named, not awaited inside an expression: g++ 12 keeps awaited temporaries alive wrongly.
        auto exchanging = exchange(hop);
        HttpResponse response = co_await std::move(exchanging);
        if (m_config.maxRedirects <= 0 || !RedirectRule::isRedirect(response.status) ||
            !response.headers.contains("Location"))
            co_return response;
        const QString where = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.loggablePath();
        if (followed >= m_config.maxRedirects)
            throw HttpException(HttpFailureKind::Unknown,
                                where +
                                    QStringLiteral(": more than %1 redirects").arg(m_config.maxRedirects));
        RedirectRule::Outcome next = RedirectRule::follow(
            hop, response.status, response.headers.value("Location").value_or(QByteArray()));
        if (!next.next)
            throw HttpException(HttpFailureKind::Unknown, where + QStringLiteral(": ") + next.refusal);
        hop = std::move(*next.next);
    }
}

QCoro::Task<HttpResponse> HttpClient::exchange(const HttpRequest &request) {
    QNetworkRequest req(request.url);
    // Fields of one name go out as one line, as HTTP allows ("; " between cookie items).
    for (const auto &[name, value] : request.headers.items()) {
        if (req.hasRawHeader(name))
            continue;
        const QByteArray separator = name.compare("Cookie", Qt::CaseInsensitive) == 0 ? "; " : ", ";
        req.setRawHeader(name, request.headers.values(name).join(separator));
    }
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are followed in transport(), never by Qt, which would copy every header over.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Our own timers decide; Qt's transfer time-out would blur connect and receive limits.
    req.setTransferTimeout(0);

    QNetworkReply *raw = request.method == "HEAD"
                             ? m_nam->head(req)
                             : m_nam->sendCustomRequest(req, request.method, request.body);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        raw, [](QNetworkReply *r) { r->deleteLater(); });

    // Qt 6.4 tells us when TLS is up (encrypted) and when reply bytes arrive, but not when a plain
    // TCP connection opens. So the first window, up to the first sign of a live connection, is
    // bounded by the connect limit; from then on the receive limit bounds every silence.
    auto timers = std::make_shared<ExchangeTimers>(ExchangeTimers{
        m_clock, m_config.receiveTimeout, raw, {}, {}, {}, false, m_config.maxBodyBytes, false});
    {
        std::weak_ptr<ExchangeTimers> weak = timers;
        timers->connectTimer = m_clock.schedule(m_config.connectTimeout, [weak] {
            if (auto s = weak.lock(); s && !s->sent)
                s->expire(HttpFailureKind::ConnectTimeout);
        });
        auto onAlive = [weak] {
            if (auto s = weak.lock()) {
                s->sent = true;
                s->connectTimer.reset();
                restartReceiveTimer(s);
            }
        };
        QObject::connect(raw, &QNetworkReply::encrypted, raw, onAlive);
        QObject::connect(raw, &QNetworkReply::requestSent, raw, onAlive);
        QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [onAlive, weak] {
            onAlive();
            if (auto s = weak.lock(); s && s->reply)
                s->checkSize(s->reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        });
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw,
                         [onAlive, weak](qint64 received, qint64) {
                             onAlive();
                             if (auto s = weak.lock())
                                 s->checkSize(received);
                         });
        QObject::connect(raw, &QNetworkReply::uploadProgress, raw, [onAlive](qint64 sent, qint64) {
            if (sent > 0)
                onAlive();
        });
    }

    if (!raw->isFinished()) {
        const bool finished = co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(-1));
        Q_UNUSED(finished); // no limit: it ends with the reply (our timers abort it)
    }
    timers->connectTimer.reset();
    timers->receiveTimer.reset();

    const QString where = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.loggablePath();
    if (timers->timedOut) {
        // The first window passed in silence: a server that takes connections is a slow server
        // (receive time-out), one that does not is out of reach (connect time-out).
        if (*timers->timedOut == HttpFailureKind::ConnectTimeout) {
            const bool reachable = co_await acceptsConnections(
                request.url, std::min(m_config.connectTimeout, std::chrono::milliseconds(1000)));
            if (reachable)
                timers->timedOut = HttpFailureKind::ReceiveTimeout;
        }
        const bool connect = *timers->timedOut == HttpFailureKind::ConnectTimeout;
        throw HttpException(
            *timers->timedOut,
            where + (connect ? QStringLiteral(": no connection within %1 ms")
                             : QStringLiteral(": no reply data within %1 ms"))
                        .arg((connect ? m_config.connectTimeout : m_config.receiveTimeout).count()));
    }
    if (timers->tooLarge)
        throw HttpException(HttpFailureKind::Unknown,
                            where +
                                QStringLiteral(": reply larger than %1 bytes").arg(m_config.maxBodyBytes));
    const QNetworkReply::NetworkError error = raw->error();

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && error != QNetworkReply::OperationCanceledError) {
        HttpResponse response;
        response.status = status.toInt();
        response.reasonPhrase = raw->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        for (const auto &[name, value] : raw->rawHeaderPairs())
            response.headers.add(name, value);
        response.body = raw->readAll();
        response.url = raw->url();
        co_return response;
    }
    // errorString() names the full address, query included: only the error's kind goes out.
    throw HttpException(kindOf(error), where + QStringLiteral(": ") + errorName(error));
}
