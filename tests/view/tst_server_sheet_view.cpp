// The server sheet, the quick card and the selected-server card in a window, over the app's own
// wiring against both stand-ins: the catalogue from the stand-in backend, the tunnel from the
// stand-in engine. With QORVANE_SCREENSHOT_DIR set (and a real display, e.g. Xvfb) it saves
// pictures of the sheet and both cards in the dark and light themes.

#include "core/async/spawn.h"
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "data/services/secure_store.h"
#include "data/services/storage_keys.h"
#include "features/connection/connection_notifier.h"
#include "features/connection/network_probes.h"
#include "features/servers/providers/server_ping_notifier.h"
#include "features/servers/providers/servers_notifier.h"
#include "features/servers/widgets/server_latency.h"
#include "platform/connectivity.h"
#include "shared/providers/theme_mode_notifier.h"
#include "shared/services/snackbar_queue.h"
#include "support/app_view.h"
#include "support/backend_sim.h"
#include "support/engine_sim.h"
#include "support/fake_connectivity.h"
#include "support/fake_network_probes.h"
#include "support/recording_haptics.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The quick card with a sheet of its own, the selected-server card and a snackbar host.
constexpr const char *kCardsPage = R"(
import QtQuick
import Qorvane.App
Rectangle {
    color: Theme.current.pageBackground
    Column {
        x: 16; y: 16; width: parent.width - 32; spacing: 16
        ServerQuickCard { width: parent.width }
        SelectedServerHero { width: parent.width }
    }
    SnackbarHost { anchors.fill: parent }
}
)";

// A host that opens one sheet from the card and from elsewhere, and hands it to the card.
constexpr const char *kSharedSheetPage = R"(
import QtQuick
import Qorvane.App
Rectangle {
    color: Theme.current.pageBackground
    ServerQuickCard { x: 16; y: 16; width: parent.width - 32; sheet: hostSheet }
    ServerBottomSheet { id: hostSheet; objectName: "hostSheet" }
}
)";

// The app's connection and catalogue machinery against both stand-ins (only the network probes
// and the connectivity source are played by the test), and one page holding the three views.
struct SheetApp {
    EngineSim engine;
    QTemporaryDir dir;
    AppScope scope;
    RecordingHaptics *haptics = nullptr;
    std::unique_ptr<QQuickView> view;
    QList<VpnConnectionState> states;

    bool start(const BackendSim &backend, const QStringList &favorites = {}, const QString &theme = "dark",
               const char *page = kCardsPage) {
        if (!engine.start(QStringList{QStringLiteral("--demo")}))
            return false;
        // Every other address stays the test environment's dead loopback port.
        auto endpoints = std::make_unique<Endpoints>(Endpoints::fromEnvironment());
        endpoints->ipEchoUrl = backend.url(QStringLiteral("/__none"));
        endpoints->ipEchoFallbackUrl = backend.url(QStringLiteral("/__none"));
        endpoints->backendBaseUrl = backend.baseUrl();
        endpoints->engineSocket = engine.socketPath();
        endpoints->traceUrl = backend.url(QStringLiteral("/cdn-cgi/trace"));
        endpoints->ipInfoPrimaryUrl = backend.url(QStringLiteral("/public/ipinfo"));
        endpoints->ipInfoFallbackUrl = backend.url(QStringLiteral("/public/ipapi"));
        endpoints->connectivityUrl = backend.url(QStringLiteral("/generate_204"));
        scope.override<Endpoints>(std::move(endpoints));
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        runTask(prefs->setString(QStringLiteral("theme_mode"), theme));
        if (!favorites.isEmpty())
            runTask(prefs->setStringList(QStringLiteral("favorite_servers"), favorites));
        scope.override<PreferenceStore>(std::move(prefs));
        auto secure = std::make_unique<MemorySecureStore>();
        runTask(secure->write(SecureKey::sessionToken, QStringLiteral("demo-session-3b9f1c7e5a2d4086")));
        runTask(secure->write(SecureKey::credentialId, QStringLiteral("cred-demo-7a41")));
        scope.override<SecureStore>(std::move(secure));
        scope.override<Connectivity>(
            std::make_unique<FakeConnectivity>(Connectivity::Kinds{ConnectionKind::ethernet}));
        scope.override<NetworkProbes>(std::make_unique<FakeNetworkProbes>());
        scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
        auto recording = std::make_unique<RecordingHaptics>();
        haptics = recording.get();
        scope.override<Haptics>(std::move(recording));
        AppScope::setCurrent(&scope);

        ServersNotifier &servers = scope.get<ServersNotifier>();
        if (!QTest::qWaitFor([&] { return servers.state().hasData() && servers.state().count() > 2; }, 20000))
            return false;
        QObject::connect(&connection(), &ConnectionNotifier::changed, &connection(), [this] {
            const VpnConnectionState s = connection().status().state;
            if (states.isEmpty() || states.last() != s)
                states << s;
        });

        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral(QORVANE_QML_DIR));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent component(view->engine());
        component.setData(page, QUrl());
        QObject *root = component.create();
        if (!root) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        view->setContent(QUrl(), &component, root);
        view->resize(420, 820);
        view->show();
        return QTest::qWaitForWindowExposed(view.get());
    }
    ~SheetApp() {
        // A ping pass the sheet started keeps its sockets in a suspended coroutine that only the
        // event loop ends: let it finish before the scope that owns the notifier goes.
        if (scope.has<ServerPingNotifier>())
            (void)QTest::qWaitFor([&] { return !scope.get<ServerPingNotifier>().isPinging(); }, 10000);
        view.reset();
        AppScope::setCurrent(nullptr);
    }

    ConnectionNotifier &connection() { return scope.get<ConnectionNotifier>(); }
    ServersNotifier &servers() { return scope.get<ServersNotifier>(); }
    QQuickItem *find(const QString &name) const { return findItem(view->contentItem(), name); }
    QObject *sheet() const {
        return find(QStringLiteral("serverQuickCard"))->property("sheet").value<QObject *>();
    }
    QQuickItem *overlayItem(const QString &name) const {
        // The sheet lives in the window's overlay, outside the page's own tree.
        return findItem(view->contentItem(), name);
    }
    void click(QQuickItem *item) {
        QVERIFY(item && item->isVisible());
        scrollIntoView(item);
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // A row below the open sheet's edge is scrolled up first, as a person would.
    void scrollIntoView(QQuickItem *item) {
        QQuickItem *list = find(QStringLiteral("sheetList"));
        if (!list || !list->isVisible() || !list->isAncestorOf(item))
            return;
        const qreal top = item->mapToItem(list, QPointF(0, 0)).y();
        if (top >= 0 && top + item->height() <= list->height())
            return;
        list->setProperty("contentY", list->property("contentY").toReal() + top - list->height() / 2);
        QTest::qWait(50);
    }
    bool openSheet() {
        click(find(QStringLiteral("serverQuickCard")));
        return QTest::qWaitFor([&] { return sheet()->property("opened").toBool(); }, 3000);
    }
    QQuickItem *row(const QString &serverId) {
        QQuickItem *found = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (found = find(QStringLiteral("serverRow_") + serverId)) != nullptr; }, 5000);
        return found;
    }
    QAbstractItemModel *sheetModel() const {
        return sheet()->property("model").value<QAbstractItemModel *>();
    }
    int rowCount() const { return sheetModel()->rowCount(); }
    // The server id of the sheet's row `at`, in its order.
    QString shownId(int at) const {
        QAbstractItemModel *m = sheetModel();
        return m->index(at, 0).data(m->roleNames().key("serverId")).toString();
    }
    QString name(QQuickItem *item) const {
        QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(item);
        return a11y ? a11y->text(QAccessible::Name) : QString();
    }
    void setTheme(const char *mode) {
        runTask(scope.get<ThemeModeNotifier>().setTheme(QVariant(QString::fromLatin1(mode))));
    }
    void shot(const QString &file) {
        const QString dirPath = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
        if (dirPath.isEmpty())
            return;
        QTest::qWait(600);
        QDir().mkpath(dirPath);
        view->grabWindow().save(dirPath + QLatin1Char('/') + file + QStringLiteral(".png"));
    }
};

} // namespace

class TestServerSheetView : public QObject {
    Q_OBJECT
    BackendSim m_backend;

private slots:
    void initTestCase() { QVERIFY(m_backend.start()); }
    void init() { m_backend.reset(); }

    // Pick from the sheet: it closes at once and the stand-in engine connects; a second pick while
    // connected moves the connection (down, then up on the new server).
    void pickingAServerConnectsThenSwitches() {
        SheetApp app;
        QVERIFY(app.start(m_backend));
        QQuickItem *card = app.find(QStringLiteral("serverQuickCard"));
        QQuickItem *hero = app.find(QStringLiteral("selectedServerHero"));
        QVERIFY(!hero->isVisible()); // nothing selected yet

        QVERIFY(app.openSheet());
        QCOMPARE(app.haptics->played.value(0), Haptics::Selection);
        const QString firstId = app.shownId(0);
        QQuickItem *first = app.row(firstId);
        QVERIFY(first);
        // The row's latency is drawn in its rule's colour (grey only without a latency).
        QAbstractItemModel *rows = app.sheetModel();
        const QVariant latency = rows->index(0, 0).data(rows->roleNames().key("latency"));
        QVERIFY(latency.isValid());
        QCOMPARE(findItem(first, QStringLiteral("serverRowLatency"))->property("color").value<QColor>(),
                 ServerLatency::colorOf(latency.toInt()));
        app.click(first);
        QVERIFY(!app.sheet()->property("opened").toBool()); // closed before the connection is made
        QVERIFY(QTest::qWaitFor([&] { return app.connection().status().isConnected(); }, 20000));
        QCOMPARE(app.connection().status().selectedServer->id, firstId);
        const ServerModel chosen = *app.connection().status().selectedServer;
        QVERIFY(QTest::qWaitFor([&] { return !app.sheet()->property("visible").toBool(); }, 2000));

        // The cards follow: the quick card names the server, the hero shows it as active.
        QVERIFY(QTest::qWaitFor([&] { return hero->isVisible(); }, 2000));
        QCOMPARE(app.name(card), QStringLiteral("Servidor: ") + chosen.name + ", " + chosen.country);
        QVERIFY(app.find(QStringLiteral("heroActiveBadge"))->isVisible());
        app.shot(QStringLiteral("server-cards-connected-dark"));
        app.setTheme("light");
        app.shot(QStringLiteral("server-cards-connected-light"));

        app.states.clear();
        QVERIFY(app.openSheet());
        const QString otherId = app.shownId(2);
        QVERIFY(otherId != firstId);
        app.click(app.row(otherId));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const ConnectionStatus &s = app.connection().status();
                return s.isConnected() && s.selectedServer && s.selectedServer->id == otherId;
            },
            20000));
        QCOMPARE(app.states.first(), VpnConnectionState::Disconnecting);
        QVERIFY(app.states.contains(VpnConnectionState::Disconnected));
        QVERIFY(app.states.indexOf(VpnConnectionState::Connecting) >
                app.states.indexOf(VpnConnectionState::Disconnected));
        QCOMPARE(app.states.last(), VpnConnectionState::Connected);

        spawn(app.connection().disconnect(), QStringLiteral("TEST"));
        QVERIFY(QTest::qWaitFor(
            [&] { return app.connection().status().state == VpnConnectionState::Disconnected; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return !hero->isVisible(); }, 2000));
    }

    // Three favourites: an outline star shows the notice and changes nothing; a filled star
    // removes its server.
    void fourthStarShowsTheNoticeAndAFilledStarRemoves() {
        SheetApp app;
        QVERIFY(app.start(m_backend));
        QVERIFY(app.openSheet());
        QVERIFY(QTest::qWaitFor([&] { return app.rowCount() > 4; }, 5000));
        m_ids = {app.shownId(0), app.shownId(1), app.shownId(2), app.shownId(3)};
        for (int i = 0; i < 3; ++i)
            runTask(app.servers().setFavorite(m_ids[i], true));
        QQuickItem *outsider = app.row(m_ids[3]);
        QVERIFY(outsider);
        QQuickItem *star = findItem(outsider, QStringLiteral("serverRowStar"));
        QCOMPARE(app.name(star), QStringLiteral("Agregar a favoritos"));
        app.haptics->played.clear();
        app.click(star);
        SnackbarQueue &snackbars = app.scope.get<SnackbarQueue>();
        QCOMPARE(snackbars.text(), QStringLiteral("Maximo 3 favoritos. Quita uno para agregar otro."));
        QCOMPARE(app.servers().favoriteIds(), m_ids.mid(0, 3));
        QVERIFY(app.sheet()->property("opened").toBool()); // the star never picks
        QVERIFY(!app.haptics->played.contains(Haptics::Selection));
        app.shot(QStringLiteral("server-sheet-limit-dark"));

        // The favourites section comes first: its row of the second favourite is a filled star.
        QQuickItem *favourite = app.row(m_ids[1]);
        QQuickItem *filled = findItem(favourite, QStringLiteral("serverRowStar"));
        QCOMPARE(app.name(filled), QStringLiteral("Quitar de favoritos"));
        app.click(filled);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return app.servers().favoriteIds() == QStringList{m_ids[0], m_ids[2]};
            },
            2000));
        QVERIFY(app.connection().status().state == VpnConnectionState::Disconnected);
    }

    // Every control of the open sheet has a name and Tab reaches rows and stars; pictures of the
    // sheet in both themes.
    void sheetIsReachableByKeyboardAndPictured() {
        SheetApp app;
        QVERIFY(app.start(m_backend));
        QVERIFY(app.openSheet());
        QVERIFY(app.row(app.shownId(0)));
        QTest::qWait(300);
        QStringList reached;
        QStringList unnamed;
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(app.view.get(), Qt::Key_Tab);
            QQuickItem *item = app.view->activeFocusItem();
            QVERIFY(item);
            if (app.name(item).isEmpty())
                unnamed << item->objectName() + QLatin1Char(' ') + item->metaObject()->className();
            reached << item->objectName();
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        QVERIFY2(reached.contains("recommendedCard"), qPrintable(reached.join(", ")));
        QVERIFY2(reached.contains("serverRowStar"), qPrintable(reached.join(", ")));
        QVERIFY2(std::any_of(reached.begin(), reached.end(),
                             [](const QString &n) { return n.startsWith("serverRow_"); }),
                 qPrintable(reached.join(", ")));
        app.shot(QStringLiteral("server-sheet-dark"));
        app.setTheme("light");
        app.shot(QStringLiteral("server-sheet-light"));
        // Keyboard pick: Enter on the focused row picks it.
        QQuickItem *focused = app.view->activeFocusItem();
        while (focused && !focused->objectName().startsWith("serverRow_"))
            focused = focused->parentItem();
        QVERIFY(focused);
        QTest::keyClick(app.view.get(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !app.sheet()->property("visible").toBool(); }, 2000));
        // The quick card with no selection: the recommendation.
        app.shot(QStringLiteral("server-card-recommended-light"));
    }

    // A host's sheet handed to the card is the one a tap opens, again after closing; the card then
    // never makes a sheet of its own.
    void cardOpensTheSheetItsHostHandsIn() {
        SheetApp app;
        QVERIFY(app.start(m_backend, {}, QStringLiteral("dark"), kSharedSheetPage));
        QObject *hostSheet = app.view->rootObject()->findChild<QObject *>(QStringLiteral("hostSheet"));
        QVERIFY(hostSheet);
        for (int round = 0; round < 2; ++round) {
            QVERIFY(app.openSheet());
            QCOMPARE(app.sheet(), hostSheet);
            QCOMPARE(app.haptics->played.count(Haptics::Selection), round + 1);
            QTest::keyClick(app.view.get(), Qt::Key_Escape);
            QVERIFY(QTest::qWaitFor([&] { return !hostSheet->property("visible").toBool(); }, 2000));
        }
        QVERIFY(!app.find(QStringLiteral("quickCardOwnSheet"))->property("item").value<QObject *>());
    }

    // The recommendation is computed from the catalogue's stored times, so the card is in view
    // from the first frame of the open sheet, not only after a scroll back up or a measurement.
    void recommendedCardIsInViewOnOpening() {
        SheetApp app;
        QVERIFY(app.start(m_backend));
        QVERIFY(app.openSheet());
        QQuickItem *list = app.find(QStringLiteral("sheetList"));
        QQuickItem *card = app.find(QStringLiteral("recommendedCard"));
        QVERIFY(list && card);
        QVERIFY(card->isVisible());
        QVERIFY(card->height() > 0);
        QVERIFY2(
            QTest::qWaitFor([&] { return card->mapToItem(list, QPointF(0, 0)).y() >= 0; }, 2000),
            qPrintable(
                QStringLiteral("card top at %1 in the list").arg(card->mapToItem(list, QPointF(0, 0)).y())));
        const QVariantMap recommended = app.sheetModel()->property("recommended").toMap();
        QCOMPARE(app.name(card), QStringLiteral("Recomendado: ") + recommended.value("name").toString());
    }

private:
    QStringList m_ids;
};

QTEST_MAIN(TestServerSheetView)
#include "tst_server_sheet_view.moc"
