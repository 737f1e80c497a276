/*
 * Supplies marker positions, load colours and the points of the connection line for the tile map.
 * Country codes are looked up in one constant table; lineEnd turns a code into a point, and
 * curvedLine interpolates between two such points.
 */
#include "features/servers/utils/server_map_layout.h"

#include <QHash>

#include <cmath>
#include <numbers>

namespace {

// Built on the first call and shared afterwards. Keys are upper case, and lineOrigin dereferences
// the lookup of "AR", so that entry must stay.
const QHash<QString, GeoPoint> &coordinates() {
    static const QHash<QString, GeoPoint> table{
        {QStringLiteral("ES"), {40.4, -3.7}},   {QStringLiteral("MX"), {19.4, -99.1}},
        {QStringLiteral("RU"), {55.7, 37.6}},   {QStringLiteral("US"), {39.8, -98.6}},
        {QStringLiteral("DE"), {51.2, 10.4}},   {QStringLiteral("JP"), {35.7, 139.7}},
        {QStringLiteral("BR"), {-15.8, -47.9}}, {QStringLiteral("IR"), {32.4, 53.7}},
        {QStringLiteral("NL"), {52.1, 5.3}},    {QStringLiteral("SE"), {59.3, 18.1}},
        {QStringLiteral("FI"), {60.2, 24.9}},   {QStringLiteral("FR"), {48.9, 2.3}},
        {QStringLiteral("GB"), {51.5, -0.1}},   {QStringLiteral("IT"), {41.9, 12.5}},
        {QStringLiteral("CA"), {56.1, -106.3}}, {QStringLiteral("AR"), {-34.6, -58.4}},
        {QStringLiteral("IN"), {20.6, 78.9}},   {QStringLiteral("SG"), {1.3, 103.8}},
        {QStringLiteral("AU"), {-25.3, 133.8}}, {QStringLiteral("TR"), {39.9, 32.9}},
        {QStringLiteral("UA"), {48.4, 31.2}},   {QStringLiteral("PL"), {51.9, 19.1}},
        {QStringLiteral("KR"), {35.9, 127.8}},  {QStringLiteral("AE"), {23.4, 53.8}},
        {QStringLiteral("EU"), {50.1, 8.7}},
    };
    return table;
}

} // namespace

std::optional<GeoPoint> ServerMapLayout::coordinateOf(const QString &codeUpper) {
    const auto it = coordinates().constFind(codeUpper);
    if (it == coordinates().constEnd())
        return std::nullopt;
    return *it;
}

QColor ServerMapLayout::markerColor(double meanLoad) {
    if (meanLoad < 50)
        return QColor(0xFF00E676);
    return meanLoad < 80 ? QColor(0xFFF59E0B) : QColor(0xFFFF4444);
}

GeoPoint ServerMapLayout::lineEnd(const QString &countryCode) {
    // coordinateOf matches case exactly, hence the conversion here.
    return coordinateOf(countryCode.toUpper()).value_or(GeoPoint{50, 10});
}

QList<GeoPoint> ServerMapLayout::curvedLine(GeoPoint from, GeoPoint to) {
    QList<GeoPoint> points;
    points.reserve(kLinePoints);
    for (int i = 0; i < kLinePoints; ++i) {
        // Dividing by one less than the number of points makes t run from 0 to exactly 1.
        const double t = double(i) / (kLinePoints - 1);
        // The sine is 0 at the start and 1 in the middle. From AR to ES at i = 15, t is 0.5, so
        // the latitude is 2.9 + 10 = 12.9 and the longitude is -31.05.
        points.append({from.lat + (to.lat - from.lat) * t + kLineBowDegrees * std::sin(std::numbers::pi * t),
                       from.lon + (to.lon - from.lon) * t});
    }
    return points;
}
