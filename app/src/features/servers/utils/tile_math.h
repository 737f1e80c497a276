#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Web Mercator arithmetic of the tile map. The world at zoom z is tileSize * 2^z pixels square,
// with (0, 0) at longitude -180, latitude +85.05 (the top left corner). Fractional zooms scale
// the tiles of the integer zoom below: floor(zoom), drawn at 2^(zoom - floor(zoom)).
struct GeoPoint {
    double lat = 0;
    double lon = 0;
    bool operator==(const GeoPoint &) const = default;
};

struct TileRange {
    int z = 0;           // the integer zoom of the tiles
    double scale = 1;    // how much each tile is enlarged: 2^(zoom - z)
    int x0 = 0, x1 = -1; // columns, not wrapped (may run past the world's edge; see wrapX)
    int y0 = 0, y1 = -1; // rows, always inside 0 .. 2^z - 1
    int count() const { return x1 < x0 || y1 < y0 ? 0 : (x1 - x0 + 1) * (y1 - y0 + 1); }
};

class TileMath {
public:
    // @2x tiles: 256 px tiles at twice the density.
    static constexpr double kTileSize = 512;
    static constexpr double kMaxLatitude = 85.0511287798066;

    static double worldSize(double zoom);
    // World pixel of a point; latitudes beyond the projection's limit are clamped to it.
    static QPointF project(GeoPoint point, double zoom);
    static GeoPoint unproject(QPointF world, double zoom);
    // The tiles that cover a viewport of `size` whose centre is the world pixel `center`.
    static TileRange cover(QPointF center, QSizeF size, double zoom);
    // The column of the world's copy that a column past the edge shows.
    static int wrapX(int x, int z);
    static double clampZoom(double zoom, double minZoom, double maxZoom);
    // The template with {s} (one of a b c d, chosen by the tile so a tile always comes from the
    // same host and its cache entry stays valid), {style} (dark_all / light_all), {z} {x} {y}.
    static QString tileUrl(const QString &pattern, int z, int x, int y, bool dark);
    static QString subdomainOf(int x, int y);
};
