#pragma once

#include "features/servers/utils/country_group.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// The full-screen dotted map: 33 countries at fixed fractions of the map area, each with its
// Spanish name; how big, which colour and how easy to hit a country's dot is.
//   dot radius   8 + 2 * min(n - 1, 4)            (n servers; +2 for the selected server's)
//   hit radius   2.5 * min(n - 1, 4) + 38
//   colour       some server healthy: green below 50 % mean load, else orange;
//                none healthy: grey
class MapScreenLayout : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    struct Place {
        QString name;
        QPointF position; // fractions of the area's width and height
    };

    static constexpr double kCurveLift = 30;

    static std::optional<Place> placeOf(const QString &codeUpper);
    // The Spanish name of a country, else `fallback`.
    Q_INVOKABLE static QString nameOf(const QString &code, const QString &fallback);
    static double dotRadius(int servers, bool selected = false);
    static double hitRadius(int servers);
    static QColor dotColor(const CountryGroup &group);
    // The code of the placed group nearest to `tap` within its hit radius; none when nothing is hit.
    static std::optional<QString> hitTest(QPointF tap, QSizeF area, const QList<CountryGroup> &groups);
    // What is open after a tap that hit `hit`: the same country again or empty ground closes it.
    static QString afterTap(const std::optional<QString> &hit, const QString &open);
    // Empty unless the code has exactly two characters.
    Q_INVOKABLE static QString flagEmoji(const QString &code);
    // Flag, a space, the name (the code itself when the table lacks it).
    static QString labelText(const QString &codeUpper);
    // "  42ms", empty without a latency.
    static QString latencyText(std::optional<int> bestPingMs);
    // The quadratic curve's control point: midway, 30 px above the higher end.
    static QPointF controlPoint(QPointF from, QPointF to);
    // The code of the placed country that an address lookup's country names, whether it wrote a
    // code ("es"), an English name ("Spain", "Russian Federation") or the Spanish one; empty when
    // the country is unknown or has no place on the map.
    Q_INVOKABLE static QString placeCodeFor(const QString &country);
    // "1 servidor", "2 servidores".
    Q_INVOKABLE static QString serverCountText(int count);
};
