/*
 * Keeps the navigation stack and tells views how it changed. A requested location first goes
 * through resolve(), which follows redirects, then becomes a Page with a fresh key and its route
 * match; go() replaces the stack with that page, pushPage() adds it on top. The stack is changed
 * before locationChanged and navigated are emitted, so slots already read the new state. The
 * constructor puts in one page and pop() keeps the last one, which is why pushPage() can use
 * m_stack.last() without checking.
 */
#include "frame/router/router.h"

#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "features/onboarding/providers/onboarding_notifier.h"
#include "frame/router/redirect.h"
#include "frame/router/session_source.h"

namespace {
constexpr int kRedirectLimit = 5;
const QString kSplash = QStringLiteral("/");
} // namespace

Router::Router(Deps deps, QObject *parent) : QObject(parent), m_deps(std::move(deps)) {
    // The router starts at the splash; the first redirect leaves it alone while the session is
    // being checked.
    m_stack.append(makePage(resolve(kSplash)));
}

QString Router::location() const {
    return m_stack.isEmpty() ? kSplash : m_stack.last().location;
}

std::optional<RouteMatch> Router::currentMatch() const {
    return m_stack.isEmpty() ? std::nullopt : m_stack.last().match;
}

QVariantList Router::pages() const {
    QVariantList list;
    for (const Page &page : m_stack)
        list.append(describe(page));
    return list;
}

// Follows the redirect from answer to answer until it gives none or names the location itself. If
// rules sent "/a" to "/b" and back, the rounds would yield b, a, b, a, b: after the fifth, "/b" is
// returned without another check and the log notes it.
QString Router::resolve(const QString &location) const {
    QString current = location;
    for (int i = 0; i < kRedirectLimit; ++i) {
        const std::optional<QString> next = Redirect::target(current, m_deps.phase(), m_deps.onboardingDue());
        if (!next || *next == current)
            return current;
        current = *next;
    }
    DebugLog::instance().log(QStringLiteral("ROUTER"), QStringLiteral("Demasiadas redirecciones"));
    return current;
}

Router::Page Router::makePage(const QString &location) {
    return Page{m_nextKey++, location, RouteTable::match(location)};
}

QVariantMap Router::describe(const Page &page) {
    QVariantMap map;
    map.insert(QStringLiteral("key"), page.key);
    map.insert(QStringLiteral("location"), page.location);
    map.insert(QStringLiteral("found"), page.match.has_value());
    if (page.match) {
        map.insert(QStringLiteral("screen"), page.match->route.screen);
        map.insert(QStringLiteral("transition"), page.match->route.transition == PageTransition::Slide
                                                     ? QStringLiteral("slide")
                                                     : QStringLiteral("fade"));
        map.insert(QStringLiteral("shell"), page.match->route.inShell);
        map.insert(QStringLiteral("params"), page.match->params);
    } else {
        // A page without a match still gets the same keys, so views can read the map without
        // testing for missing entries.
        map.insert(QStringLiteral("screen"), QString());
        map.insert(QStringLiteral("transition"), QStringLiteral("fade"));
        map.insert(QStringLiteral("shell"), false);
        map.insert(QStringLiteral("params"), QVariantMap());
    }
    return map;
}

void Router::go(const QString &location) {
    const QString target = resolve(location);
    // Already the only page, so nothing changes and no signal goes out. With other pages below it,
    // the same target carries on and drops them.
    if (m_stack.size() == 1 && m_stack.last().location == target)
        return;
    // Only a lone shell page is switched in place; when pages are stacked on it, the whole stack
    // is replaced.
    const bool shellToShell =
        m_stack.size() == 1 && m_stack.last().match && m_stack.last().match->route.inShell;
    Page page = makePage(target);
    if (shellToShell && page.match && page.match->route.inShell) {
        if (m_stack.last().location == target)
            return;
        m_stack.last() = page;
        emit locationChanged();
        emit navigated(QStringLiteral("shell"), describe(page));
        return;
    }
    m_stack = {page};
    emit locationChanged();
    emit navigated(QStringLiteral("replace"), describe(page));
}

void Router::push(const QString &location) {
    pushPage(makePage(resolve(location)));
}

void Router::pushRoute(const QString &pattern, const QVariantMap &params) {
    const std::optional<RouteMatch> built = RouteTable::build(pattern, params);
    if (!built) {
        DebugLog::instance().log(QStringLiteral("ROUTER"), QStringLiteral("Ruta desconocida: ") + pattern);
        return;
    }
    const QString target = resolve(built->location);
    // After a redirect `built` describes a route that is no longer the target, so makePage() has
    // to look the match up anew.
    if (target != built->location) {
        pushPage(makePage(target));
        return;
    }
    pushPage(Page{m_nextKey++, target, built});
}

void Router::pushPage(const Page &page) {
    // A shell page pushed onto the shell only switches the shell's page.
    if (page.match && page.match->route.inShell && m_stack.last().match &&
        m_stack.last().match->route.inShell) {
        go(page.location);
        return;
    }
    m_stack.append(page);
    emit locationChanged();
    emit navigated(QStringLiteral("push"), describe(page));
}

void Router::pop() {
    if (m_stack.size() <= 1)
        return;
    m_stack.removeLast();
    emit locationChanged();
    // Views get the page now on top, under the key it already had, not the page that was removed.
    emit navigated(QStringLiteral("pop"), describe(m_stack.last()));
}

void Router::refresh() {
    const QString current = location();
    const QString target = resolve(current);
    // go() cuts a deeper stack down to one page, so a location the redirect leaves alone must not
    // reach it.
    if (target != current)
        go(target);
}

void Router::openLink(const QString &path) {
    if (location() == kSplash && m_deps.phase() == SignInPhase::Checking) {
        m_pendingLink = path;
        return;
    }
    go(path);
}

void Router::leaveSplash(const QString &destination) {
    // A waiting link wins over the destination. It is copied before the clear and cleared before
    // go(), so it is used for one navigation only.
    const QString target = m_pendingLink.isEmpty() ? destination : m_pendingLink;
    m_pendingLink.clear();
    go(target);
}
