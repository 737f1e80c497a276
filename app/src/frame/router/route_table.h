#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// How a page comes in: "slide" (from the right, 250 ms in / 150 ms back) or "fade".
enum class PageTransition { Slide, Fade };

// One route: a path pattern (":name" matches one non-empty segment), the screen component that
// shows it, its transition, and whether it is one of the six pages inside the shell.
struct RouteEntry {
    QString pattern;
    QString screen;
    PageTransition transition;
    bool inShell = false;
};

// A location matched against the table.
struct RouteMatch {
    RouteEntry route;
    QString location; // the matched path, without query or fragment
    QVariantMap params;
};

// The route table, in the order the router tries it; the first match wins, so "/support/new"
// comes before "/support/:id". Every other route is a top-level page above the shell, including
// "/settings/dns" and "/servers/map" whose paths begin with a shell page's path.
class RouteTable {
public:
    static const QList<RouteEntry> &entries();
    // The entry for a path (query and fragment ignored), or none: the not-found page.
    static std::optional<RouteMatch> match(const QString &location);
    // The path part of a location: "/settings/dns?x#y" -> "/settings/dns".
    static QString pathOf(const QString &location);
    // The entry whose pattern is `pattern`, with each ":name" filled from `params` (percent-
    // encoded as one segment). The match is that entry whatever an earlier one would match, so
    // "/support/:id" with the id "new" is the ticket, not the form. None for an unknown pattern
    // or a parameter that is missing or empty.
    static std::optional<RouteMatch> build(const QString &pattern, const QVariantMap &params);

    static const QStringList &publicPaths();
    static const QStringList &allowedPaths();
};
