#include "data/services/api_log_stage.h"

#include "shared/services/debug_log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

QString ApiLogStage::summarize(const QByteArray &body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject()) {
        // Qt keeps object keys sorted, so these are the first three in that order.
        const QStringList keys = doc.object().keys();
        return keys.mid(0, 3).join(QStringLiteral(", "));
    }
    return QString::fromUtf8(body).left(kSummaryLength);
}

QCoro::Task<> ApiLogStage::onResponse(HttpCall &call, HttpResponse &response) {
    DebugLog::instance().api(QString::fromLatin1(call.request.method), call.request.loggablePath(), response.status,
                             summarize(response.body));
    co_return;
}

QCoro::Task<std::optional<HttpResponse>> ApiLogStage::onError(HttpCall &call, HttpException &failure) {
    const QString status = failure.statusCode() ? QString::number(*failure.statusCode()) : QStringLiteral("no-response");
    DebugLog::instance().error(QStringLiteral("API"),
                               QString::fromLatin1(call.request.method) + QLatin1Char(' ') +
                                   call.request.loggablePath() + QStringLiteral(" FAILED"),
                               status + QStringLiteral(": ") + failure.message());
    co_return std::nullopt;
}
