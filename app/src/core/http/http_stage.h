#pragma once

#include "core/http/http_exception.h"
#include "core/http/http_request.h"

#include <QCoroTask>

#include <optional>

class HttpClient;

// One request as it passes the chain: what the caller asked for, and the working copy that the
// stages edit. A stage that sends again (a retry) starts from `original`, so every stage runs
// afresh on the new attempt.
struct HttpCall {
    HttpRequest original;
    HttpRequest request;
    HttpClient *client = nullptr;
};

// A request stage. The client runs onRequest of every stage in chain order before sending, then
// onResponse (success) or onError (failure) of every stage in the same order.
class HttpStage {
public:
    virtual ~HttpStage() = default;

    virtual QCoro::Task<> onRequest(HttpCall &call);
    virtual QCoro::Task<> onResponse(HttpCall &call, HttpResponse &response);
    // May replace `failure` in place, or end the failure with a reply (a successful retry): a
    // returned reply is what the caller gets, and later stages do not see the failure.
    virtual QCoro::Task<std::optional<HttpResponse>> onError(HttpCall &call, HttpException &failure);
};
