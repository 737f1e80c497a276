/*
 * Builds requests and reads a reply's body back as JSON. An empty or malformed body gives no value
 * rather than an error, so callers have a single check to make.
 */
#include "core/http/http_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

HttpRequest HttpRequest::get(const QString &path, const QUrlQuery &query) {
    HttpRequest r;
    r.path = path;
    r.query = query;
    return r;
}

HttpRequest HttpRequest::json(const QByteArray &method, const QString &path, const QJsonValue &body) {
    HttpRequest r;
    r.method = method;
    r.path = path;
    // Whatever is not an array goes through toObject(), so a null or a scalar is sent as {}.
    if (body.isArray())
        r.body = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else
        r.body = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    r.headers.set("Content-Type", "application/json");
    return r;
}

QString HttpRequest::loggablePath() const {
    if (url.isValid())
        return url.path();
    // Without a valid url there is only the path as given: items?id=5 is cut to items.
    const qsizetype cut = path.indexOf(QLatin1Char('?'));
    return cut < 0 ? path : path.left(cut);
}

std::optional<QJsonValue> HttpResponse::json() const {
    if (body.trimmed().isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError)
        return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    // A bare scalar ("5", "\"text\"") is JSON too, but QJsonDocument only takes containers.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]", &error);
    // The size check refuses text that is valid only inside the added brackets: 1,2 parses as two
    // elements and is not one value.
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        return std::nullopt;
    return wrapped.array().at(0);
}
