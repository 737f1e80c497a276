#include "features/connection/health_check.h"

#include "core/async/with_timeout.h"
#include "core/config/endpoints.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <QCoroNetworkReply>

namespace {

const QString kTag = QStringLiteral("VPN");

QCoro::Task<> finished(QNetworkReply *reply) {
    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished(std::chrono::milliseconds(-1));
}

} // namespace

TraceHealthCheck::TraceHealthCheck(QUrl traceUrl, Clock &clock, Timings timings)
    : m_url(std::move(traceUrl)), m_clock(clock), m_timings(timings) {}

QCoro::Task<> TraceHealthCheck::run() {
    DebugLog &log = DebugLog::instance();
    QNetworkAccessManager nam;
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(nam.get(request));
    // The connection and the answer each get their own limit: the clock starts on the answer's
    // limit once the request has gone out.
    bool sent = false;
    QObject::connect(reply.get(), &QNetworkReply::requestSent, reply.get(), [&sent] { sent = true; });
    auto connecting = withTimeout(m_clock, finished(reply.get()), m_timings.connectLimit);
    bool done = co_await std::move(connecting);
    if (!done && sent) {
        auto answering = withTimeout(m_clock, finished(reply.get()), m_timings.answerLimit);
        done = co_await std::move(answering);
    }
    if (!done) {
        reply->abort();
        // The timed-out waits on the reply are resumed by its finished() through queued calls,
        // which are dropped if the reply is gone first: it must outlive this run (and the manager).
        reply->setParent(nullptr);
        reply.release()->deleteLater();
        log.error(kTag, QStringLiteral("Health check: timed out"));
        co_return;
    }
    if (reply->error() != QNetworkReply::NoError &&
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull()) {
        // The reply's own error text would carry the whole address; the kind is enough here.
        log.error(kTag, QStringLiteral("Health check: failed"),
                  QStringLiteral("network error %1").arg(int(reply->error())));
        co_return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString body = QString::fromUtf8(reply->readAll());
    if (status == 200 && body.contains(QStringLiteral("warp=")))
        log.log(kTag, QStringLiteral("Post-connection health check: OK"));
    else
        log.error(kTag, QStringLiteral("Health check: unexpected response"),
                  QStringLiteral("status=%1").arg(status));
}
