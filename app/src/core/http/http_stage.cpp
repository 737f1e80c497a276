/*
 * Default steps that change nothing, so a stage overrides just what it needs; returning no reply
 * leaves the failure standing.
 */
#include "core/http/http_stage.h"

QCoro::Task<> HttpStage::onRequest(HttpCall &) {
    co_return;
}

QCoro::Task<> HttpStage::onResponse(HttpCall &, HttpResponse &) {
    co_return;
}

QCoro::Task<std::optional<HttpResponse>> HttpStage::onError(HttpCall &, HttpException &) {
    co_return std::nullopt;
}
