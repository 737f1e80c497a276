#pragma once

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class AppScope;
class QQmlEngine;
class QJSEngine;

// Hands web links and mail drafts to the desktop. Only http(s) links with a host and mailto
// links to one plain address are ever passed on: a link that comes from a setting, the backend
// or a typed text must not make the desktop run some other handler (file:, javascript:, a
// custom scheme).
//
// QML:  if (LinkOpener.canOpen(url)) LinkOpener.open(url)
//       LinkOpener.mailSupport("Qorvane Feedback")      // to the support address (a setting)
//       LinkOpener.openMail(address, subject, body)
// C++:  scope.get<LinkOpener>().open(url); LinkOpener::mailLink(address, subject, body)
class LinkOpener : public QObject {
    Q_OBJECT
    // The service's support address (Endpoints::supportEmail).
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)

public:
    // Passes an address to the desktop; answers whether the desktop took it.
    using Opener = std::function<bool(const QUrl &)>;

    explicit LinkOpener(Opener opener, QString supportEmail = {});

    static std::unique_ptr<LinkOpener> provide(AppScope &scope);

    // http or https with a host.
    static bool isWebLink(const QUrl &url);
    // mailto with exactly one plain address and nothing but a query after it.
    static bool isMailLink(const QUrl &url);
    // "mailto:" + address + "?subject=…&body=…", each text encoded as a URI component (every
    // character but letters, digits and - _ . ! ~ * ' ( ) as UTF-8 %XX); an empty subject or
    // body is left out. Invalid (empty) when the address is not one plain address.
    static QUrl mailLink(const QString &address, const QString &subject = {}, const QString &body = {});
    static QByteArray encodeComponent(const QString &text);
    static bool isPlainAddress(const QString &address);

    // Whether open() would pass this link on.
    Q_INVOKABLE bool canOpen(const QUrl &url) const;
    // Opens a web page in the browser or a mail link in the mail program; false when refused or
    // when the desktop could not open it.
    Q_INVOKABLE bool open(const QUrl &url);

    Q_INVOKABLE QUrl mailDraft(const QString &address, const QString &subject = {},
                               const QString &body = {}) const {
        return mailLink(address, subject, body);
    }
    // Opens a mail draft to address with subject and body in the mail program.
    Q_INVOKABLE bool openMail(const QString &address, const QString &subject = {}, const QString &body = {});
    // The same, to the support address.
    Q_INVOKABLE bool mailSupport(const QString &subject = {}, const QString &body = {}) {
        return openMail(m_supportEmail, subject, body);
    }

    QString supportEmail() const { return m_supportEmail; }

private:
    Opener m_opener;
    QString m_supportEmail;
};
