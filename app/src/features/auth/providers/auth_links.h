#pragma once

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class AppScope;
class QQmlEngine;
class QJSEngine;

// Opens the service web site's legal pages from the sign-up screens in the external browser.
// The site's address is a setting (Endpoints::siteUrl).
class AuthLinks : public QObject {
    Q_OBJECT

public:
    // Hands an address to the desktop; answers whether it could be opened.
    using Opener = std::function<bool(const QUrl &)>;

    AuthLinks(QUrl siteUrl, Opener opener);

    static std::unique_ptr<AuthLinks> provide(AppScope &scope);

    QUrl pageUrl(const QString &path) const;

    // Each opens its page when the desktop can open it, and otherwise does nothing.
    Q_INVOKABLE bool openTerms();
    Q_INVOKABLE bool openPrivacy();

private:
    bool open(const QString &path);

    QUrl m_siteUrl;
    Opener m_opener;
};
