// The servers tab and the full-screen map inside the real App, signed in against the stand-in
// backend: the search narrows the list and shows the empty state, regions and sort reorder it,
// a tap connects and goes home, the map view draws the stand-in's tiles with our User-Agent, the
// full map opens a country's panel, and the keyboard reaches every control by name.

#include "core/config/endpoints.h"
#include "features/connection/connection_notifier.h"
#include "features/servers/models/server_filter_model.h"
#include "features/servers/models/server_list_model.h"
#include "features/servers/providers/server_tab.h"
#include "features/servers/widgets/server_dots_item.h"
#include "features/servers/widgets/tile_map_item.h"
#include "support/signed_in_app.h"

#include <QQuickItem>
#include <QTest>

namespace {

int countShown(QQuickItem *root, const QString &prefix) {
    if (!root || !root->isVisible())
        return 0;
    int count = root->objectName().startsWith(prefix) ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        count += countShown(child, prefix);
    return count;
}

void typeText(QWindow *window, const QString &text) {
    for (QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

bool openServers(SignedInApp &app) {
    app.scope.get<Endpoints>().mapTilesUrl =
        app.sim.baseUrl().toString() + QStringLiteral("/tiles/{style}/{z}/{x}/{y}@2x.png");
    if (!app.open(QStringLiteral("/servers"), QStringLiteral("serverListScreen")))
        return false;
    return QTest::qWaitFor([&] { return app.shown(QStringLiteral("serverList")); }, 10000);
}

} // namespace

class TestServersTab : public QObject {
    Q_OBJECT
private slots:
    void searchNarrowsTheListAndRegionsAndSortApply_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void searchNarrowsTheListAndRegionsAndSortApply() {
        QFETCH(QString, theme);
        SignedInApp app;
        QVERIFY(app.start(1000, 820, theme));
        QVERIFY(openServers(app));
        ServerFilterModel &filter = *app.scope.get<ServerTab>().filter();
        QTRY_COMPARE(filter.count(), 30);
        QTRY_VERIFY(app.shown(QStringLiteral("recommendedBest")));
        QVERIFY(app.shown(QStringLiteral("serverFavoritesHint"))); // no favourites yet
        app.shot(QStringLiteral("servers-list-") + theme);

        // Typing narrows the list (name or country, any case).
        QQuickItem *field = app.find(QStringLiteral("serverSearchField"));
        field->forceActiveFocus();
        typeText(app.view.get(), QStringLiteral("MAD"));
        QTRY_COMPARE(filter.count(), 1);
        QTRY_VERIFY(app.shown(QStringLiteral("serverTile:srv-es-mad-1")));

        // Nothing matches: the empty state names the query, no sections.
        typeText(app.view.get(), QStringLiteral("zz"));
        QTRY_VERIFY(app.shown(QStringLiteral("serverEmptyState")));
        QCOMPARE(app.text(QStringLiteral("serverEmptyText")),
                 QStringLiteral("Sin resultados para \"MADzz\""));
        QVERIFY(!app.shown(QStringLiteral("serverList")));
        app.shot(QStringLiteral("servers-empty-") + theme);

        // Clearing the field brings every server back; a region narrows to its countries.
        app.click(QStringLiteral("serverSearchClear"));
        QTRY_COMPARE(filter.count(), 30);
        app.click(QStringLiteral("serverRegion:asia"));
        QTRY_COMPARE(filter.count(), 7); // JP, SG, HK, KR, IN, AE and TR
        app.click(QStringLiteral("serverSort:name"));
        QTRY_COMPARE(filter.sortOrder(), ServerFilterModel::SortOrder::Name);
        QCOMPARE(filter.index(0, 0).data(ServerListModel::NameRole).toString(), QStringLiteral("Dubai 1"));
        app.click(QStringLiteral("serverRegion:all"));
        app.click(QStringLiteral("serverSort:ping"));

        // A search the person can no longer see filters nothing: leaving the tab clears it.
        field = app.find(QStringLiteral("serverSearchField"));
        field->forceActiveFocus();
        typeText(app.view.get(), QStringLiteral("tokyo"));
        QTRY_COMPARE(filter.count(), 1);
        app.router().go(QStringLiteral("/home"));
        QTRY_COMPARE(filter.count(), 30);
        QCOMPARE(filter.query(), QString());
    }

    void tapConnectsAndGoesHome() {
        SignedInApp app;
        QVERIFY(app.start());
        QVERIFY(openServers(app));
        QQuickItem *field = app.find(QStringLiteral("serverSearchField"));
        field->forceActiveFocus();
        typeText(app.view.get(), QStringLiteral("paris"));
        // The tile may already exist lower in the list (the list keeps its tiles while the query
        // grows): wait until the list has laid the result out and the tile sits in the window.
        QQuickItem *tile = nullptr;
        const auto inWindow = [&] {
            tile = app.find(QStringLiteral("serverTile:srv-fr-par-1"));
            if (!tile || !app.shown(QStringLiteral("serverTile:srv-fr-par-1")))
                return false;
            const QPointF centre = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2));
            return centre.y() > 0 && centre.y() < app.view->height();
        };
        QTRY_VERIFY(inWindow());
        app.click(SignedInApp::findShown(tile, QStringLiteral("serverTileConnect")));
        QTRY_COMPARE(app.router().location(), QStringLiteral("/home"));
        QCOMPARE(app.scope.get<ConnectionNotifier>().status().selectedServerId(),
                 QStringLiteral("srv-fr-par-1"));

        // Back on the tab, the selected server heads the list.
        app.router().go(QStringLiteral("/servers"));
        QTRY_VERIFY(app.settledOn(QStringLiteral("serverHero")));
        app.shot(QStringLiteral("servers-list-hero"));
    }

    void mapViewDrawsTheStandInTiles_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("style");
        QTest::newRow("dark") << "dark"
                              << "/tiles/dark_all/";
        QTest::newRow("light") << "light"
                               << "/tiles/light_all/";
    }
    void mapViewDrawsTheStandInTiles() {
        QFETCH(QString, theme);
        QFETCH(QString, style);
        SignedInApp app;
        QVERIFY(app.start(1000, 820, theme));
        QVERIFY(openServers(app));
        app.click(QStringLiteral("serverMapToggle"));
        QTRY_VERIFY(app.shown(QStringLiteral("serverMapView")));
        QVERIFY(!app.shown(QStringLiteral("serverSearchField")));
        auto *tiles = qobject_cast<TileMapItem *>(app.find(QStringLiteral("serverMapTiles")));
        QVERIFY(tiles);
        QTRY_VERIFY_WITH_TIMEOUT(tiles->tilesShown() > 0, 10000);
        QTRY_VERIFY(app.shown(QStringLiteral("serverMapMarker:ES")));
        QVERIFY(!app.shown(QStringLiteral("serverMapMarker:CH"))); // not in the map's table
        bool sawTile = false;
        for (const auto &request : app.sim.requests()) {
            if (!request.path.startsWith(QStringLiteral("/tiles/")))
                continue;
            sawTile = true;
            QVERIFY2(request.path.startsWith(style) && request.path.endsWith(QStringLiteral("@2x.png")),
                     qPrintable(request.path));
            QCOMPARE(request.header("User-Agent"), TileMapItem::userAgent());
        }
        QVERIFY(sawTile);
        app.shot(QStringLiteral("servers-map-view-") + theme);

        // Back to the list: the search and its filter are there again.
        app.click(QStringLiteral("serverListToggle"));
        QTRY_VERIFY(app.shown(QStringLiteral("serverSearchField")));
    }

    // A tile the server failed to give is not given up for good: the next pan asks again.
    void aFailedTileReturnsOnTheNextPan() {
        SignedInApp app;
        QVERIFY(app.start());
        QVERIFY(openServers(app));
        // The view opens at zoom 1.8, drawn from the four tiles of zoom 1: each fails once.
        QStringList paths;
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y)
                paths << QStringLiteral("/tiles/dark_all/1/%1/%2@2x.png").arg(x).arg(y);
        for (const QString &path : paths)
            app.sim.script(path, BackendSim::Failure::withStatus(404));
        const auto asked = [&] {
            int n = 0;
            for (const QString &path : paths)
                n += int(app.sim.requests(path).size());
            return n;
        };
        QCOMPARE(asked(), 0); // the hidden map fetched nothing
        app.click(QStringLiteral("serverMapToggle"));
        auto *tiles = qobject_cast<TileMapItem *>(app.find(QStringLiteral("serverMapTiles")));
        QVERIFY(tiles);
        QTRY_VERIFY_WITH_TIMEOUT(asked() > 0, 10000);
        const int firstAsks = asked();
        // Repaints alone do not ask again.
        for (int i = 0; i < 3; ++i) {
            tiles->update();
            QTest::qWait(200);
        }
        QCOMPARE(asked(), firstAsks);
        QCOMPARE(tiles->tilesShown(), 0);

        // A drag of the map.
        const QPoint from = tiles->mapToScene(QPointF(tiles->width() / 2, tiles->height() / 2)).toPoint();
        QTest::mousePress(app.view.get(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(app.view.get(), from + QPoint(step * 8, 0), 16);
        QTest::mouseRelease(app.view.get(), Qt::LeftButton, {}, from + QPoint(64, 0), 16);
        QTRY_VERIFY_WITH_TIMEOUT(tiles->tilesShown() > 0, 10000);
        QVERIFY(asked() > firstAsks);
    }

    void fullMapOpensACountryPanel_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void fullMapOpensACountryPanel() {
        QFETCH(QString, theme);
        SignedInApp app;
        // The real address is looked up at start-up; this lookup names the country in English.
        app.adjustEndpoints = [&app](Endpoints &e) {
            e.ipEchoUrl = app.sim.baseUrl().resolved(QUrl(QStringLiteral("/public/ip.json")));
        };
        QVERIFY(app.start(1000, 820, theme));
        QVERIFY(openServers(app));
        app.click(QStringLiteral("serverFullMapButton"));
        QTRY_VERIFY(app.settledOn(QStringLiteral("serverMapScreen")));
        QCOMPARE(app.text(QStringLiteral("serverMapCount")), QStringLiteral("30 servidores"));
        auto *dots = qobject_cast<ServerDotsItem *>(app.find(QStringLiteral("serverDots")));
        QVERIFY(dots);
        // The person's own marker stands on their real address's country ("Spain" → ES).
        QTRY_VERIFY(dots->hasOrigin());
        QCOMPARE(dots->originCode(), QStringLiteral("ES"));
        QCOMPARE(dots->originPoint(), dots->positionOf(QStringLiteral("ES")));
        app.shot(QStringLiteral("servers-map-screen-") + theme);

        // A press on Spain's dot opens its panel with both Spanish servers; again closes it.
        const QPointF spain = dots->positionOf(QStringLiteral("ES"));
        const QPoint at = dots->mapToScene(spain).toPoint();
        QTest::mousePress(app.view.get(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(app.view.get(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(app.shown(QStringLiteral("serverMapPanel")));
        QCOMPARE(app.text(QStringLiteral("serverMapPanelTitle")), QStringLiteral("España"));
        QCOMPARE(app.text(QStringLiteral("serverMapPanelCount")), QStringLiteral("2 servidores"));
        app.shot(QStringLiteral("servers-map-panel-") + theme);
        QTest::mousePress(app.view.get(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(app.view.get(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!app.shown(QStringLiteral("serverMapPanel")));

        // A server of the panel connects and goes home.
        QTest::mousePress(app.view.get(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(app.view.get(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(app.shown(QStringLiteral("serverMapRow:srv-es-bcn-1")));
        app.click(QStringLiteral("serverMapRow:srv-es-bcn-1"));
        QTRY_COMPARE(app.router().location(), QStringLiteral("/home"));
        QCOMPARE(app.scope.get<ConnectionNotifier>().status().selectedServerId(),
                 QStringLiteral("srv-es-bcn-1"));
    }

    void keyboardReachesEveryControlByName() {
        SignedInApp app;
        QVERIFY(app.start());
        QVERIFY(openServers(app));
        QTRY_VERIFY(app.shown(QStringLiteral("recommendedBest")));
        const QSet<QString> reached = app.tabWalk(app.find(QStringLiteral("serverBackButton")), 40);
        QVERIFY2(app.unnamed.isEmpty(), qPrintable(app.unnamed.join(", ")));
        for (const char *name : {"serverMapToggle", "serverFullMapButton", "serverRefreshButton",
                                 "serverSearchField", "serverRegion:europe", "serverSort:load",
                                 "recommendedBest", "serverTileStar", "serverTileConnect"})
            QVERIFY2(reached.contains(QLatin1String(name)), name);

        app.click(QStringLiteral("serverFullMapButton"));
        QTRY_VERIFY(app.settledOn(QStringLiteral("serverMapScreen")));
        // No lookup answered here: the map claims no place for the person.
        auto *dots = qobject_cast<ServerDotsItem *>(app.find(QStringLiteral("serverDots")));
        QVERIFY(dots && !dots->hasOrigin());
        const QSet<QString> onMap = app.tabWalk(app.find(QStringLiteral("serverMapBack")), 12);
        QVERIFY2(app.unnamed.isEmpty(), qPrintable(app.unnamed.join(", ")));
        QVERIFY(onMap.contains(QStringLiteral("serverMapCountry:ES")));
    }
};

QTEST_MAIN(TestServersTab)
#include "tst_servers_tab.moc"
