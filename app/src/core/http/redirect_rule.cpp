/*
 * Works out the next request from a redirect's status and target address. follow() first refuses
 * the targets it will not go to, then copies the current request and strips from the copy what the
 * new origin or method must not carry. The outcome holds either a next request or a refusal text,
 * never both.
 */
#include "core/http/redirect_rule.h"

namespace {

int portOf(const QUrl &url) {
    // A missing port becomes the scheme's default, so https with no port and https with port 443
    // are one origin.
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool isWebScheme(const QUrl &url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

bool RedirectRule::isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool RedirectRule::sameOrigin(const QUrl &a, const QUrl &b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

RedirectRule::Outcome RedirectRule::follow(const HttpRequest &current, int status,
                                           const QByteArray &location) {
    Outcome out;
    const QUrl target = current.url.resolved(QUrl::fromEncoded(location.trimmed()));
    // An empty location would resolve to the current address, which is valid, so it needs its own
    // test.
    if (location.trimmed().isEmpty() || !target.isValid() || target.host().isEmpty()) {
        out.refusal = QStringLiteral("redirect without a usable address");
        return out;
    }
    if (!isWebScheme(target)) {
        out.refusal = QStringLiteral("redirect to a scheme other than http or https");
        return out;
    }
    if (current.url.scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http")) {
        out.refusal = QStringLiteral("redirect to a less secure address");
        return out;
    }

    HttpRequest next = current;
    next.url = target;
    next.path = target.toString(QUrl::FullyEncoded);
    // The target already carries its own query, so the one from the last hop is dropped.
    next.query = {};
    // Credentials belong to the origin they were given for; another host (or port, or scheme)
    // never sees them.
    if (!sameOrigin(current.url, target)) {
        next.headers.remove("Cookie");
        next.headers.remove("Authorization");
    }
    // A HEAD stays a HEAD after 303, and a PUT keeps its method and body after 301 or 302.
    const bool toGet = (status == 303 && current.method != "HEAD") ||
                       ((status == 301 || status == 302) && current.method == "POST");
    if (toGet) {
        next.method = "GET";
        next.body.clear();
        next.headers.remove("Content-Type");
        next.headers.remove("Content-Length");
    }
    out.next = std::move(next);
    return out;
}
