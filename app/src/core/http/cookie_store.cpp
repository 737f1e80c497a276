#include "core/http/cookie_store.h"

void CookieStore::storeFromReply(const QUrl &url, const QList<QByteArray> &setCookieHeaders) {
    QList<QNetworkCookie> cookies;
    for (const QByteArray &header : setCookieHeaders)
        cookies.append(QNetworkCookie::parseCookies(header));
    if (cookies.isEmpty())
        return;
    // A cookie with an expiry in the past removes the stored one of that name.
    setCookiesFromUrl(cookies, url);
    changed();
}

void CookieStore::clear() {
    setAllCookies({});
    changed();
}
