/*
 * Draws a slippy map from cached tiles and fetches the ones it lacks. Before each repaint
 * updatePaintNode() copies the view into m_frame; paint() draws from that copy and the tile cache,
 * then posts the missing URLs to requestMissing() on the item's thread. request() fetches them,
 * and arrived() stores each decoded image and calls update(), which starts the next round. Every
 * change of centre, zoom or size ends in moved(), so markers and tiles follow together. The tile
 * cache is the one store both threads use, under m_tilesLock.
 */
#include "features/servers/widgets/tile_map_item.h"

#include "features/servers/utils/server_map_layout.h"

#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

#include <cmath>

namespace {

// Who asks for the tiles, as the tile services' usage rules want it said.
constexpr char kUserAgent[] = "app.qorvane.desktop (Qorvane desktop client)";
// A tile that is still coming is never waited for longer than this.
constexpr int kTileTimeoutMs = 15000;

} // namespace

TileMapItem::TileMapItem(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_center{ServerMapLayout::kInitialLat, ServerMapLayout::kInitialLon},
      m_zoom(ServerMapLayout::kInitialZoom) {
    // Opaque painting promises that every pixel gets drawn, which is why paint() fills the whole
    // item before anything else, even when it then stops early.
    setOpaquePainting(true);
    m_cacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tiles");
}

TileMapItem::~TileMapItem() = default;

QByteArray TileMapItem::userAgent() {
    return QByteArray(kUserAgent);
}

void TileMapItem::setUrlTemplate(const QString &pattern) {
    if (pattern == m_template)
        return;
    m_template = pattern;
    // Failures are kept by full URL and belong to the old template. Decoded tiles may stay: their
    // keys hold the URL too, so switching back can reuse them.
    m_failed.clear();
    emit styleChanged();
    update();
}

void TileMapItem::setDark(bool dark) {
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit styleChanged();
    update();
}

void TileMapItem::setBackgroundColor(const QColor &color) {
    if (color == m_background)
        return;
    m_background = color;
    emit styleChanged();
    update();
}

void TileMapItem::setCacheDirectory(const QString &dir) {
    if (dir == m_cacheDir)
        return;
    m_cacheDir = dir;
    // Before the first request there is no manager yet, and network() will pick up the stored path
    // when it makes one. Otherwise the live manager gets a new cache and takes ownership of it.
    if (m_network) {
        auto *cache = new QNetworkDiskCache(m_network);
        cache->setCacheDirectory(dir);
        cache->setMaximumCacheSize(kDiskCacheBytes);
        m_network->setCache(cache);
    }
    emit styleChanged();
}

double TileMapItem::minZoom() const {
    return ServerMapLayout::kMinZoom;
}

double TileMapItem::maxZoom() const {
    return ServerMapLayout::kMaxZoom;
}

void TileMapItem::setZoom(double zoom) {
    zoomAround(zoom, QPointF(width() / 2, height() / 2));
}

void TileMapItem::setLineVisible(bool on) {
    if (on == m_lineVisible)
        return;
    m_lineVisible = on;
    emit lineChanged();
    update();
}

void TileMapItem::setLineTargetCode(const QString &code) {
    if (code == m_lineTarget)
        return;
    m_lineTarget = code;
    emit lineChanged();
    update();
}

QList<GeoPoint> TileMapItem::linePoints() const {
    if (!m_lineVisible)
        return {};
    return ServerMapLayout::curvedLine(ServerMapLayout::lineOrigin(), ServerMapLayout::lineEnd(m_lineTarget));
}

// With a world 1000 wide, the centre at x 950 and the point at 50, the rounded quotient is -1, so
// the point moves to 1050 and lands 100 right of the centre instead of 900 left of it.
QPointF TileMapItem::project(double latitude, double longitude) const {
    const double world = TileMath::worldSize(m_zoom);
    const QPointF center = centerWorld();
    QPointF p = TileMath::project({latitude, longitude}, m_zoom);
    // The copy of the world whose point lies nearest to the centre.
    p.rx() -= std::round((p.x() - center.x()) / world) * world;
    return p - center + QPointF(width() / 2, height() / 2);
}

// The centre moves against the drag: pulling the map 10 to the right shifts the centre 10 to the
// left, so the ground stays under the pointer.
void TileMapItem::panBy(double dx, double dy) {
    setCenterWorld(centerWorld() - QPointF(dx, dy));
}

void TileMapItem::zoomAround(double zoom, QPointF anchor) {
    const double next = TileMath::clampZoom(zoom, minZoom(), maxZoom());
    if (next == m_zoom)
        return;
    const QPointF offset = anchor - QPointF(width() / 2, height() / 2);
    // The ground point under the anchor has to be read at the old zoom, before m_zoom changes; it
    // is then projected at the new zoom, and taking off the same offset gives the new centre. Near
    // the poles the clamp in setCenterWorld() wins over keeping the anchor fixed.
    const GeoPoint under = TileMath::unproject(centerWorld() + offset, m_zoom);
    m_zoom = next;
    setCenterWorld(TileMath::project(under, m_zoom) - offset);
}

void TileMapItem::centerOn(double latitude, double longitude) {
    m_center = {latitude, longitude};
    moved();
}

void TileMapItem::retryFailedTiles() {
    if (m_failed.isEmpty())
        return;
    m_failed.clear();
    update();
}

// Expects world coordinates at the current m_zoom, so a new zoom must be set first. The double
// fmod keeps x from going negative: -10 in a world of 1000 becomes 990. Capping half at size / 2
// keeps the clamp's bounds in order when the item is taller than the world; y then rests in the
// middle.
void TileMapItem::setCenterWorld(QPointF world) {
    const double size = TileMath::worldSize(m_zoom);
    // East and west wrap around; north and south stop where the view would leave the world.
    world.rx() = std::fmod(std::fmod(world.x(), size) + size, size);
    const double half = std::min(height() / 2, size / 2);
    world.ry() = std::clamp(world.y(), half, size - half);
    m_center = TileMath::unproject(world, m_zoom);
    moved();
}

void TileMapItem::moved() {
    // Raised before the signal, so bindings that run on viewChanged already read the new number.
    ++m_revision;
    emit viewChanged();
    update();
}

void TileMapItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // project() measures from the item's middle, so a resize shifts every marker even though the
    // centre stays; a mere change of position does not.
    if (newGeometry.size() != oldGeometry.size())
        moved();
}

QNetworkAccessManager &TileMapItem::network() {
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        auto *cache = new QNetworkDiskCache(m_network);
        cache->setCacheDirectory(m_cacheDir);
        cache->setMaximumCacheSize(kDiskCacheBytes);
        m_network->setCache(cache);
    }
    return *m_network;
}

void TileMapItem::request(const QString &url) {
    // paint() reports a missing tile again on each repaint, and a wide view can list one tile
    // several times; this check keeps that to a single request.
    if (m_pending.contains(url) || m_failed.contains(url))
        return;
    const QUrl target(url);
    // Only web tiles; a template that makes anything else (a file, a custom scheme) fetches nothing.
    if (!target.isValid() ||
        (target.scheme() != QLatin1String("https") && target.scheme() != QLatin1String("http")))
        return;
    QNetworkRequest req(target);
    req.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    req.setTransferTimeout(kTileTimeoutMs);
    m_pending.insert(url);
    QNetworkReply *reply = network().get(req);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { arrived(reply, url); });
}

void TileMapItem::arrived(QNetworkReply *reply, const QString &url) {
    // The reply is still emitting finished here, so it must not be deleted directly.
    reply->deleteLater();
    m_pending.remove(url);
    auto image = std::make_unique<QImage>();
    // Data that does not decode counts as a failure like a network error, and the URL stays barred
    // until retryFailedTiles() or a new template clears the set.
    if (reply->error() != QNetworkReply::NoError || !image->loadFromData(reply->readAll())) {
        m_failed.insert(url);
        return;
    }
    {
        // Decoding is done by now, so paint() waits only for the insert. The cache takes ownership
        // of the image and drops the least recently used ones beyond its limit.
        const QMutexLocker lock(&m_tilesLock);
        m_tiles.insert(url, image.release());
    }
    emit tileArrived(url);
    update();
}

QSGNode *TileMapItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) {
    Frame frame;
    frame.size = size();
    frame.centerWorld = centerWorld();
    frame.zoom = m_zoom;
    frame.urlTemplate = m_template;
    frame.dark = m_dark;
    frame.background = m_background;
    frame.visible = isVisible();
    for (const GeoPoint &point : linePoints())
        frame.line << project(point.lat, point.lon);
    // Must be in place before the base class call, which sets up the painting that reads it.
    m_frame = std::move(frame);
    return QQuickPaintedItem::updatePaintNode(old, data);
}

void TileMapItem::requestMissing(const QStringList &urls, int shown) {
    for (const QString &url : urls)
        request(url);
    if (shown != m_tilesShown) {
        m_tilesShown = shown;
        emit tilesShownChanged();
    }
}

void TileMapItem::paint(QPainter *painter) {
    const Frame &frame = m_frame;
    painter->fillRect(QRectF(QPointF(0, 0), frame.size), frame.background);
    // The scene graph may ask a hidden map for its first frame: fetch nothing for a map unseen
    // (its view calls update() when it is shown).
    if (!frame.visible)
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const TileRange range = TileMath::cover(frame.centerWorld, frame.size, frame.zoom);
    const double tile = TileMath::kTileSize * range.scale;
    // Item position of the world's zero point. For a width of 800 and a centre x of 1000 it is
    // -600, so with tiles 256 wide, column 3 starts at 168.
    const QPointF origin = QPointF(frame.size.width() / 2, frame.size.height() / 2) - frame.centerWorld;
    int shown = 0;
    QStringList missing;
    if (!frame.urlTemplate.isEmpty()) {
        // Held for the whole loop: object() returns a pointer the cache still owns, and an insert
        // from arrived() could delete that image while it is being drawn.
        const QMutexLocker lock(&m_tilesLock);
        for (int y = range.y0; y <= range.y1; ++y) {
            for (int x = range.x0; x <= range.x1; ++x) {
                // Only the URL uses the wrapped column; the target keeps the raw x, so repeated
                // copies of the world sit side by side.
                const QString url =
                    TileMath::tileUrl(frame.urlTemplate, range.z, TileMath::wrapX(x, range.z), y, frame.dark);
                const QRectF target(origin.x() + x * tile, origin.y() + y * tile, tile, tile);
                if (const QImage *image = m_tiles.object(url)) {
                    painter->drawImage(target, *image);
                    ++shown;
                } else {
                    missing << url;
                }
            }
        }
    }
    // The network and the bookkeeping of asked tiles live on the item's thread, which paint()
    // may not be running on.
    if (!missing.isEmpty() || shown != m_paintedShown) {
        m_paintedShown = shown;
        // The lambda copies the list and the count because paint() has returned by the time it
        // runs.
        QMetaObject::invokeMethod(
            this, [this, missing, shown] { requestMissing(missing, shown); }, Qt::QueuedConnection);
    }

    if (frame.line.size() > 1) {
        QPainterPath path;
        path.moveTo(frame.line.first());
        for (qsizetype i = 1; i < frame.line.size(); ++i)
            path.lineTo(frame.line[i]);
        painter->setRenderHint(QPainter::Antialiasing);
        QColor green(0xFF00E676);
        green.setAlphaF(0.6f);
        painter->strokePath(path, QPen(green, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
}
