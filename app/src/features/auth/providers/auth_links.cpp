/*
 * Builds the address of a legal page from the configured site and hands it to an opener given at
 * construction. The opener is a plain function, so the class does not depend on how a page is
 * really opened.
 */
#include "features/auth/providers/auth_links.h"

#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
#include "shared/services/link_opener.h"

AuthLinks::AuthLinks(QUrl siteUrl, Opener opener)
    : m_siteUrl(std::move(siteUrl)), m_opener(std::move(opener)) {}

std::unique_ptr<AuthLinks> AuthLinks::provide(AppScope &scope) {
    LinkOpener &links = scope.get<LinkOpener>();
    // The lambda holds a reference to the link opener, which has to outlive this object.
    return std::make_unique<AuthLinks>(scope.get<Endpoints>().siteUrl,
                                       [&links](const QUrl &url) { return links.open(url); });
}

QUrl AuthLinks::pageUrl(const QString &path) const {
    QUrl url = m_siteUrl;
    QString base = url.path();
    // The paths begin with a slash, so the base gives up its own: "/site/" and "/terms" make
    // "/site/terms".
    while (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + path);
    // A null string removes the query altogether, so nothing from the setting trails the page's
    // path.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

bool AuthLinks::openTerms() {
    return open(QStringLiteral("/terms"));
}

bool AuthLinks::openPrivacy() {
    return open(QStringLiteral("/privacy"));
}

bool AuthLinks::open(const QString &path) {
    const QUrl url = pageUrl(path);
    // Only web pages: a mistyped setting must not make the desktop run some other handler.
    if (!LinkOpener::isWebLink(url))
        return false;
    return m_opener(url);
}
