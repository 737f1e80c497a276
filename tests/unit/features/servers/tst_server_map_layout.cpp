// The tile map's arithmetic (Web Mercator at fractional zoom, the tiles covering a view, tile
// addresses) and the map view's markers and connection line.

#include "features/servers/utils/server_map_layout.h"
#include "features/servers/utils/tile_math.h"

#include <QTest>

#include <cmath>

class TestServerMapLayout : public QObject {
    Q_OBJECT
private slots:
    void projectionRoundTripsAtFractionalZoom_data() {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("zoom");
        QTest::newRow("madrid 1.8") << 40.4 << -3.7 << 1.8;
        QTest::newRow("sydney 3.25") << -33.9 << 151.2 << 3.25;
        // Latitude 84 is still inside kMaxLatitude. A row beyond that limit could not round-trip,
        // because project() holds the latitude at the edge.
        QTest::newRow("near the pole 6") << 84.0 << -179.0 << 6.0;
        QTest::newRow("origin 0") << 0.0 << 0.0 << 0.0;
    }
    void projectionRoundTripsAtFractionalZoom() {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(double, zoom);
        const QPointF world = TileMath::project({lat, lon}, zoom);
        const GeoPoint back = TileMath::unproject(world, zoom);
        QVERIFY(std::abs(back.lat - lat) < 1e-9);
        QVERIFY(std::abs(back.lon - lon) < 1e-9);
    }

    void projectionKnownPoints() {
        // @2x tiles: the world is 512 px at zoom 0, twice that per level.
        QCOMPARE(TileMath::project({0, 0}, 0), QPointF(256, 256));
        // At zoom 1 the world is 1024 px wide and high, so the western edge on the equator lands
        // at x 0, y 512.
        QCOMPARE(TileMath::project({0, -180}, 1), QPointF(0, 512));
        // This is the top right corner of a 2048 px world. The tolerance for y is wider because it
        // passes through the Mercator formula, while x is linear in the longitude.
        const QPointF top = TileMath::project({TileMath::kMaxLatitude, 180}, 2);
        QVERIFY(std::abs(top.x() - 2048) < 1e-9 && std::abs(top.y()) < 1e-6);
        // Beyond the projection's limit a latitude is held at the edge.
        QCOMPARE(TileMath::project({89.9, 0}, 1).y(), TileMath::project({TileMath::kMaxLatitude, 0}, 1).y());
        // Half a zoom level more is sqrt(2) times the distance from the corner.
        const QPointF a = TileMath::project({10, 20}, 2), b = TileMath::project({10, 20}, 2.5);
        // The world's size grows as 2^zoom, so both coordinates scale by 2^0.5 between zoom 2 and
        // 2.5.
        QVERIFY(std::abs(b.x() / a.x() - std::sqrt(2.0)) < 1e-12);
    }

    void tilesCoveringAView() {
        // Zoom 1.8 uses the zoom-1 tiles drawn 2^0.8 times larger (about 891 px each).
        const double zoom = 1.8;
        // The world is about 1783 px wide here and the centre lies near (990, 736). The 800 x 600
        // view therefore spans x 590 to 1390 and y 436 to 1036.
        const QPointF center = TileMath::project({30, 20}, zoom);
        const TileRange range = TileMath::cover(center, QSizeF(800, 600), zoom);
        QCOMPARE(range.z, 1);
        QVERIFY(std::abs(range.scale - std::exp2(0.8)) < 1e-12);
        const double tile = 512 * range.scale;
        // Every pixel of the view falls in a listed tile, and no listed tile lies outside it.
        QCOMPARE(range.x0, int(std::floor((center.x() - 400) / tile)));
        // The right edge of the view is exclusive. Without the small subtraction, a view ending
        // exactly on a tile border would expect one more column that shows no pixel.
        QCOMPARE(range.x1, int(std::floor((center.x() + 400 - 1e-9) / tile)));
        // With tiles of about 891 px, the span from y 436 to 1036 touches rows 0 and 1.
        QCOMPARE(range.y0, 0);
        QCOMPARE(range.y1, 1);
        QCOMPARE(range.count(), (range.x1 - range.x0 + 1) * 2);
        // A view taller than the world lists only the world's rows.
        const TileRange tall = TileMath::cover(TileMath::project({0, 0}, 0), QSizeF(400, 2000), 0);
        // The view reaches from y -744 to 1256 over a 512 px world. Unclamped, that would be rows
        // -2 to 2, of which only row 0 exists. Its x span, 56 to 456, stays inside column 0.
        QCOMPARE(tall.y0, 0);
        QCOMPARE(tall.y1, 0);
        QCOMPARE(tall.x0, 0);
        QCOMPARE(tall.x1, 0);
    }

    void columnsWrapAroundTheWorld() {
        // Zoom z has 2^z columns, so at zoom 2 column -1 is column 3 and column 4 is column 0. The
        // C++ remainder keeps the sign of a negative column (-9 % 8 is -1), so a bare % would fail
        // here and in the -9 case, which expects 7.
        QCOMPARE(TileMath::wrapX(-1, 2), 3);
        QCOMPARE(TileMath::wrapX(4, 2), 0);
        QCOMPARE(TileMath::wrapX(2, 2), 2);
        QCOMPARE(TileMath::wrapX(-9, 3), 7);
    }

    void zoomStaysInItsRange() {
        // The expected values fix the map's limits at 1.5 and 6.0, so changing kMinZoom or
        // kMaxZoom means changing these lines too.
        QCOMPARE(TileMath::clampZoom(1.0, ServerMapLayout::kMinZoom, ServerMapLayout::kMaxZoom), 1.5);
        QCOMPARE(TileMath::clampZoom(7.5, ServerMapLayout::kMinZoom, ServerMapLayout::kMaxZoom), 6.0);
        QCOMPARE(TileMath::clampZoom(3.3, ServerMapLayout::kMinZoom, ServerMapLayout::kMaxZoom), 3.3);
    }

    void tileAddresses_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("url");
        const QString hosted = QStringLiteral("https://{s}.tiles.example/{style}/{z}/{x}/{y}@2x.png");
        QTest::newRow("dark") << hosted << true << "https://d.tiles.example/dark_all/2/1/2@2x.png";
        QTest::newRow("light") << hosted << false << "https://d.tiles.example/light_all/2/1/2@2x.png";
        QTest::newRow("no subdomain (a local stand-in)")
            << QStringLiteral("http://127.0.0.1:8080/tiles/{style}/{z}/{x}/{y}@2x.png") << true
            << "http://127.0.0.1:8080/tiles/dark_all/2/1/2@2x.png";
    }
    void tileAddresses() {
        QFETCH(QString, pattern);
        QFETCH(bool, dark);
        QFETCH(QString, url);
        // The arguments after the pattern are z, x and y in that order. Tile 2/1/2 uses different
        // numbers for x and y, so swapping them would show in the address.
        QCOMPARE(TileMath::tileUrl(pattern, 2, 1, 2, dark), url);
    }

    void subdomainsSpreadOverFourHostsAndStayPerTile() {
        QSet<QString> hosts;
        // Four neighbouring columns of one row must get four different hosts. The set ignores
        // which column gets which letter.
        for (int x = 0; x < 4; ++x)
            hosts.insert(TileMath::subdomainOf(x, 0));
        QCOMPARE(hosts, (QSet<QString>{"a", "b", "c", "d"}));
        // The host is part of the address, so a host that varied between calls would give one tile
        // several addresses.
        QCOMPARE(TileMath::subdomainOf(5, 7), TileMath::subdomainOf(5, 7));
    }

    void markerColourByMeanLoad_data() {
        QTest::addColumn<double>("load");
        QTest::addColumn<QColor>("colour");
        // The bounds 50 and 80 belong to the band above them. They differ from the 40 and 70 used
        // for the load bar, so the same load can have another colour on the map.
        QTest::newRow("49.9") << 49.9 << QColor(0xFF00E676);
        QTest::newRow("50") << 50.0 << QColor(0xFFF59E0B);
        QTest::newRow("79.9") << 79.9 << QColor(0xFFF59E0B);
        QTest::newRow("80") << 80.0 << QColor(0xFFFF4444);
    }
    void markerColourByMeanLoad() {
        QFETCH(double, load);
        QFETCH(QColor, colour);
        QCOMPARE(ServerMapLayout::markerColor(load), colour);
    }

    void countriesOfTheTable() {
        QCOMPARE(ServerMapLayout::coordinateOf("EU"), (GeoPoint{50.1, 8.7}));
        QCOMPARE(ServerMapLayout::coordinateOf("AR"), (GeoPoint{-34.6, -58.4}));
        QVERIFY(!ServerMapLayout::coordinateOf("CH"));
        QVERIFY(!ServerMapLayout::coordinateOf("es")); // codes are looked up upper-cased
        // lineEnd() accepts lower-case codes, unlike coordinateOf(), and gives the point 50, 10
        // for a country the table lacks, so a line can still be drawn.
        QCOMPARE(ServerMapLayout::lineEnd("es"), (GeoPoint{40.4, -3.7}));
        QCOMPARE(ServerMapLayout::lineEnd("CH"), (GeoPoint{50, 10}));
    }

    void lineBowsTenDegreesNorth() {
        // The origin has the same coordinates as AR, so this first line starts and ends at one
        // point and its middle shows the bow alone.
        const GeoPoint ar = ServerMapLayout::lineOrigin();
        const QList<GeoPoint> loop = ServerMapLayout::curvedLine(ar, ServerMapLayout::lineEnd("AR"));
        // 31 points make 30 equal steps, which puts the middle, where the bow peaks at 10 degrees,
        // at index 15.
        QCOMPARE(loop.size(), 31);
        QCOMPARE(loop.first(), ar);
        QVERIFY(std::abs(loop.last().lat - ar.lat) < 1e-9 && loop.last().lon == ar.lon);
        QVERIFY(std::abs(loop[15].lat - (ar.lat + 10)) < 1e-9);

        // From -58.4 to 139.7 is 198.1 degrees eastwards, more than half the world. A shortest-way
        // line would go west over the 180th meridian, so steadily rising longitudes prove the
        // direct interpolation.
        const QList<GeoPoint> toJapan = ServerMapLayout::curvedLine(ar, ServerMapLayout::lineEnd("JP"));
        // Longitudes run straight: no crossing of the 180th meridian.
        for (qsizetype i = 1; i < toJapan.size(); ++i)
            QVERIFY(toJapan[i].lon > toJapan[i - 1].lon);
        // The middle is the mean latitude plus the full bow: 0.55 + 10 = 10.55.
        QVERIFY(std::abs(toJapan[15].lat - ((-34.6 + 35.7) / 2 + 10)) < 1e-9);
        QVERIFY(std::abs(toJapan[30].lon - 139.7) < 1e-9);
    }
};

QTEST_GUILESS_MAIN(TestServerMapLayout)
#include "tst_server_map_layout.moc"
