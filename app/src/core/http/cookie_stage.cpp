/*
 * Adds stored cookies to the Cookie header on the way out and stores the Set-Cookie headers of
 * replies on the way back, successful or failed.
 */
#include "core/http/cookie_stage.h"

QCoro::Task<> CookieStage::onRequest(HttpCall &call) {
    QList<QByteArray> items;
    for (const QByteArray &header : call.request.headers.values("Cookie")) {
        for (const QByteArray &item : header.split(';')) {
            if (!item.trimmed().isEmpty())
                items.append(item.trimmed());
        }
    }
    for (const QNetworkCookie &c : m_store->cookiesFor(call.request.url))
        items.append(c.name() + '=' + c.value());
    // Request items "a=1; b=2" and a stored c=3 become "a=1; b=2; c=3"; repeated names are not
    // merged.
    if (items.isEmpty())
        call.request.headers.remove("Cookie");
    else
        call.request.headers.set("Cookie", items.join("; "));
    co_return;
}

QCoro::Task<> CookieStage::onResponse(HttpCall &, HttpResponse &response) {
    keep(response);
    co_return;
}

QCoro::Task<std::optional<HttpResponse>> CookieStage::onError(HttpCall &, HttpException &failure) {
    if (failure.response())
        keep(*failure.response());
    // Never resolves the failure, so HttpClient::send goes on to the next stage.
    co_return std::nullopt;
}

void CookieStage::keep(const HttpResponse &response) {
    const QList<QByteArray> setCookies = response.headers.values("Set-Cookie");
    if (!setCookies.isEmpty())
        m_store->storeFromReply(response.url, setCookies);
}
