#pragma once

#include "shared/models/server_model.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

class ServerPingState;

// How a server's latency is shown on the server sheet, the quick card and the selected server's
// card. The shown latency is the live measurement, else the one stored on the server, else none.
//
//   sheet / quick card   up to 49 ms green 0xFF00E676, from 50 ms orange 0xFFFF9800
//   selected card        below 50 green, below 150 orange, from 150 red 0xFFFF4444
//   none                 "--" in the theme's secondary text colour (the QML side picks it)
class ServerLatency : public QObject {
    Q_OBJECT

public:
    // Where servers without any latency sort: after every measured one.
    static constexpr int kNone = 9999;
    static constexpr int kGreenUpTo = 49;
    static constexpr int kRedFrom = 150;

    using QObject::QObject;

    static std::optional<int> shownFor(const ServerModel &server, const ServerPingState &pings);
    static int sortKey(std::optional<int> ms) { return ms.value_or(kNone); }
    static QString textOf(std::optional<int> ms);
    // Invalid for none.
    static QColor colorOf(std::optional<int> ms);
    static QColor heroColorOf(int ms);

    // QML: `ms` is a number or undefined.
    Q_INVOKABLE QString text(const QVariant &ms) const { return textOf(fromVariant(ms)); }
    // The colour of `ms`, or `none` (the theme's secondary text colour) when there is no latency:
    // `ServerLatency.color(ms, Theme.textSecondary)`.
    Q_INVOKABLE QColor color(const QVariant &ms, const QColor &none) const;
    Q_INVOKABLE QColor heroColor(const QVariant &ms, const QColor &none) const;

    static std::optional<int> fromVariant(const QVariant &ms);
    static QVariant toVariant(std::optional<int> ms) { return ms ? QVariant(*ms) : QVariant(); }
};
