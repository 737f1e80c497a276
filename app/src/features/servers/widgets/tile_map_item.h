#pragma once

#include "features/servers/utils/tile_math.h"

#include <QCache>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QNetworkAccessManager;
class QNetworkReply;

// A pannable, zoomable raster map of our own (the Qt of this platform ships no map module): Web
// Mercator tiles at fractional zoom, fetched with our User-Agent through a disk cache and kept
// decoded in memory, with the connection line painted over them. Markers are QML items placed
// with project(); the item repaints only when the view moves, a tile arrives or the line changes.
class TileMapItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString urlTemplate READ urlTemplate WRITE setUrlTemplate NOTIFY styleChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY styleChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY styleChanged)
    Q_PROPERTY(QString cacheDirectory READ cacheDirectory WRITE setCacheDirectory NOTIFY styleChanged)
    Q_PROPERTY(double centerLatitude READ centerLatitude NOTIFY viewChanged)
    Q_PROPERTY(double centerLongitude READ centerLongitude NOTIFY viewChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY viewChanged)
    Q_PROPERTY(double minZoom READ minZoom CONSTANT)
    Q_PROPERTY(double maxZoom READ maxZoom CONSTANT)
    // Bumped on every move of the view; marker bindings read it to follow the map.
    Q_PROPERTY(int viewRevision READ viewRevision NOTIFY viewChanged)
    // The connection line, from the fixed origin to this country's coordinate (see ServerMapLayout).
    Q_PROPERTY(bool lineVisible READ lineVisible WRITE setLineVisible NOTIFY lineChanged)
    Q_PROPERTY(QString lineTargetCode READ lineTargetCode WRITE setLineTargetCode NOTIFY lineChanged)
    Q_PROPERTY(int tilesShown READ tilesShown NOTIFY tilesShownChanged)

public:
    static constexpr int kMemoryTiles = 192;
    static constexpr qint64 kDiskCacheBytes = 50 * 1024 * 1024;

    explicit TileMapItem(QQuickItem *parent = nullptr);
    ~TileMapItem() override;

    static QByteArray userAgent();

    QString urlTemplate() const { return m_template; }
    void setUrlTemplate(const QString &pattern);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    QString cacheDirectory() const { return m_cacheDir; }
    void setCacheDirectory(const QString &dir);

    double centerLatitude() const { return m_center.lat; }
    double centerLongitude() const { return m_center.lon; }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    double minZoom() const;
    double maxZoom() const;
    int viewRevision() const { return m_revision; }

    bool lineVisible() const { return m_lineVisible; }
    void setLineVisible(bool on);
    QString lineTargetCode() const { return m_lineTarget; }
    void setLineTargetCode(const QString &code);
    // The line's points in geographic coordinates; empty while hidden.
    QList<GeoPoint> linePoints() const;
    int tilesShown() const { return m_tilesShown; }

    // Item coordinates of a point: the copy of the world nearest to the view's centre.
    Q_INVOKABLE QPointF project(double latitude, double longitude) const;
    Q_INVOKABLE void panBy(double dx, double dy);
    // Zooms to `zoom` (clamped) keeping the point under `anchor` (item coordinates) in place.
    Q_INVOKABLE void zoomAround(double zoom, QPointF anchor);
    Q_INVOKABLE void centerOn(double latitude, double longitude);
    // Asks again, when next shown, for the tiles that failed: called once per pan or zoom gesture
    // (not per frame of it), so a missing tile is neither given up for good nor hammered.
    Q_INVOKABLE void retryFailedTiles();

    void paint(QPainter *painter) override;

signals:
    void styleChanged();
    void viewChanged();
    void lineChanged();
    void tilesShownChanged();
    void tileArrived(const QString &url);

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    QPointF centerWorld() const { return TileMath::project(m_center, m_zoom); }
    void setCenterWorld(QPointF world);
    void moved();
    void request(const QString &url);
    void arrived(QNetworkReply *reply, const QString &url);
    QNetworkAccessManager &network();
    void requestMissing(const QStringList &urls, int shown);

    // What paint() draws, copied while the scene graph synchronises (the GUI thread waits then):
    // with a threaded render loop paint() runs on the render thread while the GUI thread moves on.
    struct Frame {
        QSizeF size;
        QPointF centerWorld;
        double zoom = 0;
        QString urlTemplate;
        bool dark = true;
        QColor background;
        QList<QPointF> line; // item coordinates
        bool visible = false;
    };

    QString m_template;
    bool m_dark = true;
    QColor m_background{0xFF0D0D14};
    QString m_cacheDir;
    GeoPoint m_center;
    double m_zoom;
    int m_revision = 0;
    bool m_lineVisible = false;
    QString m_lineTarget;
    int m_tilesShown = 0;
    QNetworkAccessManager *m_network = nullptr;
    Frame m_frame;
    int m_paintedShown = -1; // paint()'s own count, so it reads nothing the GUI thread writes
    // The decoded tiles are read by paint() (render thread) and filled on arrival (GUI thread);
    // a lookup reorders the cache, so reads lock too.
    QMutex m_tilesLock;
    QCache<QString, QImage> m_tiles{kMemoryTiles};
    // Only touched on the item's own thread.
    QSet<QString> m_pending;
    QSet<QString> m_failed; // not asked again until the next gesture
};
