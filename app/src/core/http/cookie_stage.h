#pragma once

#include "core/http/cookie_store.h"
#include "core/http/http_stage.h"

#include <memory>

// Sends the stored cookies that match each request, after any "Cookie" items the request
// already carries, and keeps the cookies of every reply (error replies included).
class CookieStage : public HttpStage {
public:
    explicit CookieStage(std::shared_ptr<CookieStore> store) : m_store(std::move(store)) {}

    QCoro::Task<> onRequest(HttpCall &call) override;
    QCoro::Task<> onResponse(HttpCall &call, HttpResponse &response) override;
    QCoro::Task<std::optional<HttpResponse>> onError(HttpCall &call, HttpException &failure) override;

    CookieStore &store() const { return *m_store; }

private:
    void keep(const HttpResponse &response);
    std::shared_ptr<CookieStore> m_store;
};
