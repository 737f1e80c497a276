#pragma once

#include "core/http/http_headers.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantMap>

// One request as the stages see it. `path` is either relative to the client's base address or an
// absolute URL; the client fills `url` (query included) before the first stage runs.
struct HttpRequest {
    QByteArray method = "GET";
    QString path;
    QUrlQuery query;
    HttpHeaders headers;
    QByteArray body;
    // Per-request data the stages keep between attempts (e.g. a retry count).
    QVariantMap extra;

    QUrl url;

    static HttpRequest get(const QString &path, const QUrlQuery &query = {});
    // A request with a JSON body and the matching content type.
    static HttpRequest json(const QByteArray &method, const QString &path, const QJsonValue &body);

    // The address without query or fragment: the only form of it that may be logged.
    QString loggablePath() const;
};

// A reply the server gave (whatever its status).
struct HttpResponse {
    int status = 0;
    QByteArray reasonPhrase;
    HttpHeaders headers;
    QByteArray body;
    QUrl url; // final address, after redirects; carries the query, never log it

    // The body parsed as JSON; nullopt when it is empty or not JSON.
    std::optional<QJsonValue> json() const;
};
