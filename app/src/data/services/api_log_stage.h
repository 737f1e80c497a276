#pragma once

#include "core/http/http_stage.h"

// Writes every reply and failure of the data client to the debug log: method, path (never the
// query), status and a short summary of the body (the first keys of an object, else the first
// 160 characters).
class ApiLogStage : public HttpStage {
public:
    static constexpr int kSummaryLength = 160;

    QCoro::Task<> onResponse(HttpCall &call, HttpResponse &response) override;
    QCoro::Task<std::optional<HttpResponse>> onError(HttpCall &call, HttpException &failure) override;

    static QString summarize(const QByteArray &body);
};
