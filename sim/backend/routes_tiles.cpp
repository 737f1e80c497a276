// Map tiles for the servers tab's tile map, drawn on the fly (the workplace reaches no tile
// service):
//
//   GET /tiles/{dark_all|light_all}/{z}/{x}/{y}@2x.png  -> 200 image/png, 512 x 512
//                                                         404 for a tile outside the world
//
// A tile is a plain field in the style's colours with its border and a block whose place tells
// the tile's column and row apart, so a picture shows which tile went where. Every request is
// recorded as usual (path and User-Agent in GET /__control/requests); a slow or failing tile
// server is played with POST /__control/script on a tile's path.

#include "sim_context.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace {

constexpr int kTileSize = 512;

QByteArray drawTile(bool dark, int z, int x, int y) {
    QImage image(kTileSize, kTileSize, QImage::Format_RGB32);
    image.fill(dark ? QColor(0x1B, 0x1D, 0x2A) : QColor(0xEE, 0xEF, 0xF2));
    QPainter p(&image);
    const QColor line = dark ? QColor(0x33, 0x37, 0x4D) : QColor(0xCC, 0xCF, 0xD8);
    p.setPen(QPen(line, 2));
    p.drawRect(1, 1, kTileSize - 2, kTileSize - 2);
    // A block per tile at a place given by its indices, in a colour given by its zoom.
    const QColor block = QColor::fromHsv((z * 47) % 360, dark ? 90 : 60, dark ? 120 : 220);
    const int side = kTileSize / 8;
    p.fillRect((x * 5 + y) % 7 * side + side / 2, (y * 3 + x) % 7 * side + side / 2, side, side, block);
    p.setPen(QPen(line, 1, Qt::DotLine));
    p.drawLine(0, kTileSize / 2, kTileSize, kTileSize / 2);
    p.drawLine(kTileSize / 2, 0, kTileSize / 2, kTileSize);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

void registerTilesRoutes(SimContext &ctx) {
    ctx.routePrefix("GET", "/tiles/", [](const SimRequest &req) {
        static const QRegularExpression pattern(
            QStringLiteral("^/tiles/(dark_all|light_all)/(\\d{1,2})/(\\d{1,7})/(\\d{1,7})@2x\\.png$"));
        const QRegularExpressionMatch m = pattern.match(req.path);
        if (!m.hasMatch())
            return SimResponse::error(404, QStringLiteral("no such tile"));
        const int z = m.captured(2).toInt();
        const int x = m.captured(3).toInt();
        const int y = m.captured(4).toInt();
        if (z > 20 || x >= (1 << z) || y >= (1 << z))
            return SimResponse::error(404, QStringLiteral("no such tile"));
        return SimResponse::raw(drawTile(m.captured(1) == QLatin1String("dark_all"), z, x, y), "image/png")
            .withHeader("Cache-Control", "max-age=86400");
    });
}
