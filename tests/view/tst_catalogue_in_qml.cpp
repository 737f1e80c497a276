// QML reads the live pings, the recommendation and the favourites through the module singletons,
// and draws a server's load as a bar or a spoken dot.

#include "core/async/manual_clock.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/preference_store.h"
#include "features/servers/providers/favorites_notifier.h"
#include "features/servers/providers/server_ping_notifier.h"
#include "features/servers/providers/server_recommendation_notifier.h"
#include "features/servers/providers/servers_notifier.h"
#include "shared/providers/theme_mode_notifier.h"
#include "support/fake_servers_backend.h"
#include "support/fake_tcp_prober.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The id doubles as name and hostname, so one short string identifies a server in the list, in
// prober.times and in the name checks. Both loads get the same value, so a test can rank servers
// by a single number.
QJsonObject server(const QString &id, double load) {
    return QJsonObject{
        {"id", id},       {"name", id},      {"country", "Spain"}, {"countryCode", "ES"},
        {"hostname", id}, {"cpuLoad", load}, {"ramLoad", load},    {"protocols", QJsonArray{"vless"}}};
}

// Searches all descendants by objectName and gives null if none matches. Every indicator has inner
// items with the same names, so callers first find the indicator and then search inside it.
QQuickItem *child(QObject *root, const QString &name) {
    return root->findChild<QQuickItem *>(name);
}

} // namespace

// Builds the module singletons' backing objects in an AppScope, makes that scope current, then
// reads the results through small inline QML documents. The first test drives real notifiers over
// a fake backend and prober on a manual clock, so a ping lasts until the test advances time. The
// second needs a real window, because it checks sizes, colours and visibility of drawn items.
class TestCatalogueInQml : public QObject {
    Q_OBJECT
private slots:
    void singletonsShowPingsRecommendationAndFavourites() {
        ManualClock clock;
        FakeServersBackend backend(clock);
        FakeTcpProber prober(clock);
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath("prefs.json"));
        // The numbers pull in opposite directions: b has the lower load (20 against 30) but the
        // slower ping (300 against 20). The recommendation must therefore move from b to a once
        // the pings are in.
        backend.servers = QJsonArray{server("a", 30), server("b", 20)};
        prober.times = {{"a", 20}, {"b", 300}};
        // Built in order of dependence: pings takes servers, and recommendation takes both. Locals
        // are destroyed in reverse, so each one outlives those built on it.
        ServersNotifier servers(backend, *prefs, prober, clock);
        ServerPingNotifier pings(servers, prober, clock);
        ServerRecommendationNotifier recommendation(servers, pings);
        FavoritesNotifier favorites(servers);
        AppScope scope;
        // Raw pointers to stack objects, unlike the unique_ptr overrides in the next test: these
        // notifiers stay owned by this function.
        scope.override<ServersNotifier>(&servers);
        scope.override<ServerPingNotifier>(&pings);
        scope.override<ServerRecommendationNotifier>(&recommendation);
        scope.override<FavoritesNotifier>(&favorites);
        AppScope::setCurrent(&scope);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral(QORVANE_QML_DIR));
        QQmlComponent component(&engine);
        // Each property is a binding, so the C++ checks below see a change only if the singleton
        // notified QML of it. The functions give invokeMethod something to call on the root
        // object.
        component.setData("import QtQml\n"
                          "import Qorvane.App\n"
                          "QtObject {\n"
                          "  property bool pinging: ServerPings.isPinging\n"
                          "  property var latencyA: ServerPings.latencies['a']\n"
                          "  property bool noLatencyC: ServerPings.latencyOf('c') === undefined\n"
                          "  property string recommended: ServerRecommendation.serverId\n"
                          "  property string recommendedName: ServerRecommendation.hasRecommendation\n"
                          "      ? ServerRecommendation.server.name : ''\n"
                          "  property string reason: ServerRecommendation.reason\n"
                          "  property string favourites: Favorites.ids.join(',')\n"
                          "  property bool starred: Servers.favoriteIds.indexOf('b') >= 0 && "
                          "Favorites.ids.indexOf('b') >= 0\n"
                          "  function open() { ServerPings.ping(false); ServerPings.startAutoRefresh() }\n"
                          "  function close() { ServerPings.stopAutoRefresh() }\n"
                          "  function star(id) { return Favorites.toggle(id) }\n"
                          "  function want(id, on) { Servers.setFavoriteOf(id, on) }\n"
                          "}\n",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("recommended").toString(), QStringLiteral("b")); // no ping yet: lower load

        QMetaObject::invokeMethod(object.get(), "open");
        // The clock has not moved since the pings began, so they can't have finished and this
        // check doesn't depend on the speed of the machine.
        QVERIFY(object->property("pinging").toBool());
        // Both scripted pings finish within these five seconds of clock time, without real
        // waiting.
        clock.advance(5s);
        QVERIFY(!object->property("pinging").toBool());
        QCOMPARE(object->property("latencyA").toInt(), 20);
        // No server has the id c, so its latency must reach QML as undefined rather than as a
        // number that could be taken for a measured ping.
        QVERIFY(object->property("noLatencyC").toBool());
        // With latencies known, a wins on 20 against 300 although its load of 30 is the higher
        // one.
        QCOMPARE(object->property("recommended").toString(), QStringLiteral("a"));
        QCOMPARE(object->property("recommendedName").toString(), QStringLiteral("a"));
        QCOMPARE(object->property("reason").toString(), QStringLiteral("Latencia baja · Carga baja"));
        // Auto refresh was started by open() and outlives the first round of pings; it ends with
        // close().
        QVERIFY(pings.autoRefreshActive());
        QMetaObject::invokeMethod(object.get(), "close");
        QVERIFY(!pings.autoRefreshActive());

        QVariant accepted;
        // The QML function returns a var, so the result is collected as a QVariant. It tells
        // whether the toggle was accepted; the lists may follow later, so they are polled.
        QMetaObject::invokeMethod(object.get(), "star", Q_RETURN_ARG(QVariant, accepted),
                                  Q_ARG(QVariant, "b"));
        QVERIFY(accepted.toBool());
        // starred needs b in both Servers.favoriteIds and Favorites.ids, so it turns true when the
        // two agree, and false again as soon as either one drops it.
        QTRY_VERIFY(object->property("starred").toBool());
        QCOMPARE(object->property("favourites").toString(), QStringLiteral("b"));
        QMetaObject::invokeMethod(object.get(), "want", Q_ARG(QVariant, "b"), Q_ARG(QVariant, false));
        QTRY_VERIFY(!object->property("starred").toBool());
        AppScope::setCurrent(nullptr);
    }

    void loadIsABarOrASpokenDot() {
        QTemporaryDir dir;
        AppScope scope;
        scope.override<PreferenceStore>(PreferenceStore::load(dir.filePath("prefs.json")));
        scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
        AppScope::setCurrent(&scope);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral(QORVANE_QML_DIR));
        QQmlComponent component(view.engine());
        // The loads 150 and -3 lie outside 0 to 100 on purpose, to show that the bar limits them.
        // The spoken text is read through a property of the root because Accessible is an attached
        // object, which property() on the dot itself would not reach.
        component.setData(R"(
import QtQuick
import Qorvane.App
Rectangle {
    property string spoken: theDot.Accessible.name
    width: 200; height: 120
    color: Theme.current.pageBackground
    Column {
        x: 16; y: 16; spacing: 10
        ServerLoadIndicator { objectName: "bar"; load: 150 }
        ServerLoadIndicator { objectName: "empty"; load: -3 }
        ServerLoadIndicator { load: 25 }
        ServerLoadIndicator { load: 55 }
        Row {
            spacing: 10
            ServerLoadIndicator { load: 12; dot: true }
            ServerLoadIndicator { id: theDot; objectName: "dot"; load: 55.7; dot: true }
            ServerLoadIndicator { load: 91; dot: true }
        }
    }
}
)",
                          QUrl());
        // Kept as a raw pointer because setContent below hands the object to the view, which
        // deletes it; a unique_ptr here would delete it twice.
        QObject *root = component.create();
        QVERIFY2(root, qPrintable(component.errorString()));
        view.setContent(QUrl(), &component, root);
        view.resize(200, 120);
        view.show();
        // Sizes and window grabs are meaningful once the window is on screen, so nothing is
        // measured before this.
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QQuickItem *bar = child(root, "bar");
        QCOMPARE(bar->width(), 60.0);
        QCOMPARE(bar->height(), 4.0);
        // A load of 150 counts as 100, so the fill is exactly as wide as the 60 pixel bar and does
        // not run past it.
        QCOMPARE(child(bar, "loadFill")->width(), 60.0);
        QCOMPARE(child(bar, "loadFill")->property("color").value<QColor>().rgba(), QRgb(0xFFFF9800));
        // The load of -3 is raised to 0, which leaves an empty fill instead of a negative width.
        QCOMPARE(child(child(root, "empty"), "loadFill")->width(), 0.0);
        QQuickItem *dot = child(root, "dot");
        QCOMPARE(dot->width(), 8.0);
        QVERIFY(child(dot, "loadDot")->isVisible());
        // The bar's fill still exists in dot mode and is merely hidden, so the lookup finds it and
        // visibility is what has to be checked.
        QVERIFY(!child(dot, "loadFill")->isVisible());
        QCOMPARE(child(dot, "loadDot")->property("color").value<QColor>().rgba(), QRgb(0xFFFFA502));
        // 55.7 is spoken as 55: the fraction is cut off, since rounding would give 56.
        QCOMPARE(root->property("spoken").toString(), QStringLiteral("Carga media (55%)"));

        if (const QString shots = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR"); !shots.isEmpty()) {
            for (const char *mode : {"dark", "light"}) {
                scope.get<ThemeModeNotifier>().choose(QString::fromLatin1(mode));
                // Gives the view time to redraw in the new colours before it is grabbed.
                QTest::qWait(200);
                view.grabWindow().save(shots + QStringLiteral("/server_load_") + QString::fromLatin1(mode) +
                                       QStringLiteral(".png"));
            }
        }
        AppScope::setCurrent(nullptr);
    }
};

QTEST_MAIN(TestCatalogueInQml)
#include "tst_catalogue_in_qml.moc"
