#pragma once

#include "core/http/http_stage.h"

// Writes every reply and failure of the data client to the debug log: method, path (never the
// query), status and a short summary of the body: the first three keys of an object, else only the
// body's kind and length ("array, 512 bytes"), never its content.
class ApiLogStage : public HttpStage {
public:
    QCoro::Task<> onResponse(HttpCall &call, HttpResponse &response) override;
    QCoro::Task<std::optional<HttpResponse>> onError(HttpCall &call, HttpException &failure) override;

    static QString summarize(const QByteArray &body);
};
