#pragma once

#include "frame/router/redirect.h"
#include "frame/router/route_table.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class AppScope;
class SessionSource;
class QQmlEngine;
class QJSEngine;

// The app's single router (`appRouterProvider`): a stack of pages over the route table.
//
//   go(path)   replaces the whole stack with the target's page;
//   push(path) adds the target's page on top;
//   pop()      removes the top page (never the last one).
//
// The six shell pages share one top-level page, the shell; going from one shell page to another
// only changes the page inside it. Before every navigation the redirect runs on the target (and
// again on its answer), and on every sign-in change it runs on the current location.
//
// Views follow `navigated(operation, page)`: "replace", "push", "pop" or "shell" (the shell's
// inner page changed). A page is a map {key, location, screen, transition ("slide"|"fade"),
// shell (bool), params, found (bool)}.
class Router : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(QVariantList pages READ pages NOTIFY locationChanged)
public:
    struct Deps {
        std::function<SignInPhase()> phase;
        std::function<bool()> onboardingDue;
    };

    explicit Router(Deps deps, QObject *parent = nullptr);

    static std::unique_ptr<Router> provide(AppScope &scope);

    // The location shown on top ("/" before the first navigation).
    QString location() const;
    QVariantList pages() const;
    int depth() const { return int(m_stack.size()); }
    // The top page's match, or none when it is the not-found page.
    std::optional<RouteMatch> currentMatch() const;

    Q_INVOKABLE void go(const QString &location);
    Q_INVOKABLE void push(const QString &location);
    // Pushes the route of `pattern` with its parameters ("/support/:id", {id: ticket.id}): the
    // values are percent-encoded into the path and the page is that route's even when its path
    // reads like an earlier one (a ticket whose id is "new"). A redirect still applies.
    Q_INVOKABLE void pushRoute(const QString &pattern, const QVariantMap &params);
    Q_INVOKABLE void pop();
    Q_INVOKABLE bool canPop() const { return m_stack.size() > 1; }

    // Runs the redirect on the current location (the sign-in state changed).
    Q_INVOKABLE void refresh();

    // Links: while the splash is still up, the link waits and replaces the splash's own
    // destination when it leaves, so the session check always runs first.
    Q_INVOKABLE void openLink(const QString &path);
    Q_INVOKABLE void leaveSplash(const QString &destination);
    QString pendingLink() const { return m_pendingLink; }

signals:
    void locationChanged();
    void navigated(const QString &operation, const QVariantMap &page);

private:
    struct Page {
        int key;
        QString location;
        std::optional<RouteMatch> match;
    };

    // The location after every redirect (bounded, so two rules that point at each other cannot
    // loop forever).
    QString resolve(const QString &location) const;
    Page makePage(const QString &location);
    void pushPage(const Page &page);
    static QVariantMap describe(const Page &page);

    Deps m_deps;
    QList<Page> m_stack;
    int m_nextKey = 1;
    QString m_pendingLink;
};
