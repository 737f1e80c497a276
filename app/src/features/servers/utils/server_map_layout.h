#pragma once

#include "features/servers/utils/tile_math.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The tile map view of the servers tab: where each country's marker stands, its colour, and the
// connection line.
//   marker colour  mean load < 50 green 0xFF00E676, < 80 amber 0xFFF59E0B, else red 0xFFFF4444
//   line           31 points from the origin to the server's country, bowing 10 degrees north in
//                  the middle (lat + 10 sin(pi t)); longitudes straight, never across 180 degrees
class ServerMapLayout {
public:
    static constexpr double kInitialLat = 30;
    static constexpr double kInitialLon = 20;
    static constexpr double kInitialZoom = 1.8;
    static constexpr double kMinZoom = 1.5;
    static constexpr double kMaxZoom = 6.0;
    static constexpr int kLinePoints = 31;
    static constexpr double kLineBowDegrees = 10;
    static constexpr int kMarkerDiameter = 20;
    static constexpr int kSelectedMarkerDiameter = 28;

    // The 25 countries with a marker (upper-case codes; "EU" stands for the union).
    static std::optional<GeoPoint> coordinateOf(const QString &codeUpper);
    static QColor markerColor(double meanLoad);
    // The origin of the connection line.
    static GeoPoint lineOrigin() { return *coordinateOf(QStringLiteral("AR")); }
    // Where the line ends for a server's country; (50, 10) when the table lacks it.
    static GeoPoint lineEnd(const QString &countryCode);
    static QList<GeoPoint> curvedLine(GeoPoint from, GeoPoint to);
};
