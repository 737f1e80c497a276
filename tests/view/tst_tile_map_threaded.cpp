// The tile map under a threaded render loop, where paint() runs on the render thread while the
// GUI thread goes on: tiles it finds missing must still be fetched (the network lives on the
// item's thread) and arrive, at the first zoom and after a zoom change.

#include "features/servers/widgets/tile_map_item.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

class WatchedMap : public TileMapItem {
public:
    using TileMapItem::TileMapItem;
    void paint(QPainter *painter) override {
        paintedOn = QThread::currentThread();
        TileMapItem::paint(painter);
    }
    std::atomic<QThread *> paintedOn{nullptr};
};

QByteArray tilePng() {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x40, 0x60));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

class TestTileMapThreaded : public QObject {
    Q_OBJECT

private slots:
    void tilesArriveWhenPaintedOnTheRenderThread() {
        QHttpServer server;
        const QByteArray png = tilePng();
        server.route("/t/<arg>/<arg>/<arg>",
                     [&png](int, int, int) { return QHttpServerResponse("image/png", png); });
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(port != 0);
        QTemporaryDir cache;

        QQuickWindow window;
        window.resize(400, 300);
        auto *map = new WatchedMap(window.contentItem());
        map->setSize(QSizeF(400, 300));
        map->setCacheDirectory(cache.path());
        map->setUrlTemplate(QStringLiteral("http://127.0.0.1:%1/t/{z}/{x}/{y}").arg(port));
        QSignalSpy arrived(map, &TileMapItem::tileArrived);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(map->tilesShown() > 0, 10000);
        // Otherwise this test proves nothing about the threaded case.
        QVERIFY(map->paintedOn.load() != nullptr);
        QVERIFY(map->paintedOn.load() != QThread::currentThread());

        map->setZoom(3.2);
        const auto zoom3Arrived = [&arrived] {
            for (const QList<QVariant> &args : arrived)
                if (args.at(0).toString().contains(QLatin1String("/t/3/")))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(zoom3Arrived(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(map->tilesShown() > 0, 10000);
    }
};

int main(int argc, char **argv) {
    // The software scene graph's threaded loop works offscreen, so the render thread is real here.
    qputenv("QSG_RENDER_LOOP", "threaded");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    TestTileMapThreaded test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tile_map_threaded.moc"
