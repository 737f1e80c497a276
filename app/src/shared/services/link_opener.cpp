/*
 * Builds mail drafts and passes links to a handler function after checking their form. open() is
 * the single way to the handler, and openMail() goes through it too, so an address that mailLink()
 * turns down becomes an empty URL and ends as false. provide() supplies the desktop's own handler.
 */
#include "shared/services/link_opener.h"

#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"

#include <QDesktopServices>
#include <QRegularExpression>

LinkOpener::LinkOpener(Opener opener, QString supportEmail)
    : m_opener(std::move(opener)), m_supportEmail(std::move(supportEmail)) {}

std::unique_ptr<LinkOpener> LinkOpener::provide(AppScope &scope) {
    return std::make_unique<LinkOpener>([](const QUrl &url) { return QDesktopServices::openUrl(url); },
                                        scope.get<Endpoints>().supportEmail);
}

bool LinkOpener::isWebLink(const QUrl &url) {
    // QUrl keeps schemes in lower case, so one typed in capitals matches too.
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty();
}

// The domain needs no dot, while a comma, `?`, `%` or second `@` makes the match fail.
bool LinkOpener::isPlainAddress(const QString &address) {
    // One local part and one domain, nothing that could start a query, a second recipient or a
    // header of its own.
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9._+\\-]+@[A-Za-z0-9\\-]+(\\.[A-Za-z0-9\\-]+)*$"));
    return plain.match(address).hasMatch();
}

bool LinkOpener::isMailLink(const QUrl &url) {
    // Decoding first shows an encoded separator as itself: %2C is matched as a comma and turned
    // down.
    return url.isValid() && url.scheme() == u"mailto" && url.fragment().isEmpty() &&
           isPlainAddress(url.path(QUrl::FullyDecoded));
}

// Encoding `&` and `=` keeps a text inside its own parameter: "a & b" becomes "a%20%26%20b".
QByteArray LinkOpener::encodeComponent(const QString &text) {
    // toPercentEncoding keeps letters, digits and - . _ ~ already.
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()"));
}

QUrl LinkOpener::mailLink(const QString &address, const QString &subject, const QString &body) {
    if (!isPlainAddress(address))
        return {};
    QByteArray link = "mailto:" + address.toUtf8();
    QByteArray query;
    if (!subject.isEmpty())
        query += "subject=" + encodeComponent(subject);
    // The `&` is added only after a subject: "Hi" and "Yo" give `subject=Hi&body=Yo`, the body
    // alone `body=Yo`.
    if (!body.isEmpty())
        query += (query.isEmpty() ? "" : "&") + QByteArray("body=") + encodeComponent(body);
    if (!query.isEmpty())
        link += '?' + query;
    // Parsed as already encoded, so the %XX sequences are not encoded a second time.
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

bool LinkOpener::canOpen(const QUrl &url) const {
    // An empty handler answers false here, which keeps open() from calling an empty std::function.
    return m_opener && (isWebLink(url) || isMailLink(url));
}

bool LinkOpener::open(const QUrl &url) {
    if (!canOpen(url))
        return false;
    return m_opener(url);
}

bool LinkOpener::openMail(const QString &address, const QString &subject, const QString &body) {
    return open(mailLink(address, subject, body));
}
