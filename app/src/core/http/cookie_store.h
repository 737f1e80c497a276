#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>

// Cookies kept for one client, matched by domain, path, expiry and the secure flag as browsers
// do. This one lives in memory only; FileCookieStore keeps them on disk.
class CookieStore : protected QNetworkCookieJar {
public:
    CookieStore() = default;
    ~CookieStore() override = default;

    // The stored, unexpired cookies that go with a request to url.
    QList<QNetworkCookie> cookiesFor(const QUrl &url) const { return cookiesForUrl(url); }
    // Takes the cookies of a reply's Set-Cookie headers (each header may hold several lines).
    void storeFromReply(const QUrl &url, const QList<QByteArray> &setCookieHeaders);
    void clear();
    int size() const { return allCookies().size(); }

protected:
    // Called after every change; a persistent store writes itself out here.
    virtual void changed() {}
    using QNetworkCookieJar::allCookies;
    using QNetworkCookieJar::setAllCookies;
};
