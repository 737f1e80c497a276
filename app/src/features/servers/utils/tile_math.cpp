/*
 * Converts between geographic points and world pixels, works out which tiles fill a viewport and
 * builds their URLs. project yields world pixels of the kind cover takes as its centre, at the
 * same zoom; cover returns unwrapped columns, which wrapX maps onto the world's own.
 */
#include "features/servers/utils/tile_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double TileMath::worldSize(double zoom) {
    return kTileSize * std::exp2(zoom);
}

QPointF TileMath::project(GeoPoint point, double zoom) {
    const double size = worldSize(zoom);
    const double lat = std::clamp(point.lat, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180;
    const double x = (point.lon + 180) / 360 * size;
    // The logarithm grows without bound towards the poles, which is why latitude is clamped first.
    // At the equator y is size / 2.
    const double y = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / std::numbers::pi) / 2 * size;
    return {x, y};
}

GeoPoint TileMath::unproject(QPointF world, double zoom) {
    const double size = worldSize(zoom);
    const double lon = world.x() / size * 360 - 180;
    const double n = std::numbers::pi * (1 - 2 * world.y() / size);
    const double lat = std::atan(std::sinh(n)) * 180 / std::numbers::pi;
    return {lat, lon};
}

TileRange TileMath::cover(QPointF center, QSizeF size, double zoom) {
    TileRange range;
    // Zoom 1.8 gives z = 1 and scale 2^0.8, about 1.74, so a 512 px tile is drawn about 891 px
    // wide.
    range.z = std::max(0, int(std::floor(zoom)));
    range.scale = std::exp2(zoom - range.z);
    const double tile = kTileSize * range.scale; // a tile's size on screen
    const double left = center.x() - size.width() / 2;
    const double top = center.y() - size.height() / 2;
    range.x0 = int(std::floor(left / tile));
    // The tiny subtraction keeps a viewport that ends exactly on a tile edge from taking in the
    // next column.
    range.x1 = int(std::floor((left + size.width() - 1e-9) / tile));
    const int last = (1 << range.z) - 1;
    // The clamps reach one past the valid rows so that a viewport wholly above or below the world
    // yields y1 < y0, and count() returns 0.
    range.y0 = std::clamp(int(std::floor(top / tile)), 0, last + 1);
    range.y1 = std::clamp(int(std::floor((top + size.height() - 1e-9) / tile)), -1, last);
    return range;
}

int TileMath::wrapX(int x, int z) {
    const int n = 1 << z;
    // The remainder keeps the sign of x: with z = 2, x = -1 gives -1, and adding n before the
    // second remainder turns it into 3.
    return ((x % n) + n) % n;
}

double TileMath::clampZoom(double zoom, double minZoom, double maxZoom) {
    return std::clamp(zoom, minZoom, maxZoom);
}

QString TileMath::subdomainOf(int x, int y) {
    static const char kHosts[] = {'a', 'b', 'c', 'd'};
    return QString(QLatin1Char(kHosts[std::abs(x + y) % 4]));
}

QString TileMath::tileUrl(const QString &pattern, int z, int x, int y, bool dark) {
    QString url = pattern;
    url.replace(QLatin1String("{s}"), subdomainOf(x, y));
    url.replace(QLatin1String("{style}"), dark ? QLatin1String("dark_all") : QLatin1String("light_all"));
    url.replace(QLatin1String("{z}"), QString::number(z));
    url.replace(QLatin1String("{x}"), QString::number(x));
    url.replace(QLatin1String("{y}"), QString::number(y));
    return url;
}
