// The home page against both stand-ins: signed in as the demo account, a tap connects, a double
// tap reconnects to the same server, a network change shows the reconnect message, the layout
// switches to the detailed one, and a downward swipe (confirmed) disconnects.
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "data/services/storage_keys.h"
#include "features/connection/connection_notifier.h"
#include "features/connection/network_probes.h"
#include "features/connection/reconnect_handler.h"
#include "features/home/providers/home_controller.h"
#include "features/servers/providers/servers_notifier.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "platform/connectivity.h"
#include "platform/google/google_sign_in.h"
#include "shared/providers/build_info.h"
#include "shared/services/snackbar_queue.h"
#include "support/app_view.h"
#include "support/backend_sim.h"
#include "support/engine_sim.h"
#include "support/fake_connectivity.h"
#include "support/fake_network_probes.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Signing in ends at once without an account. The session comes from the secure store instead, so
// the test needs no browser or outside service.
class NoGoogle : public GoogleSignIn {
public:
    QCoro::Task<std::optional<GoogleAccount>> signIn() override { co_return std::nullopt; }
    void cancel() override {}
};

} // namespace

// The tests form one story and run in the order they are declared: connect, reconnect, change
// network, disconnect. Each one starts from the connection the previous one left, so a new test
// must leave the state that the next one expects.
class TestHomeEndToEnd : public QObject {
    Q_OBJECT

    BackendSim m_backend;
    EngineSim m_engine;
    QTemporaryDir m_dir;
    AppScope m_scope;
    // Not owned: the scope holds the object, and this pointer is kept so that a test can drive
    // network changes.
    FakeConnectivity *m_connectivity = nullptr;
    // Declared after the scope, so the view is destroyed before the objects its page uses.
    std::unique_ptr<QQuickView> m_view;

    QQuickItem *find(const QString &name) const { return findItem(m_view->contentItem(), name); }
    // Treats a hidden item as missing. An item also counts as hidden when one of its parents is,
    // so this tells which layout is really on screen.
    QQuickItem *findShown(const QString &name) const {
        QQuickItem *item = find(name);
        return item && item->isVisible() ? item : nullptr;
    }
    // Clicks the item's centre in window coordinates: a 200 by 80 item is hit at its local point
    // (100, 40). A null item marks the test as failed but returns from this helper alone, so the
    // calling test carries on.
    void click(QQuickItem *item) {
        QVERIFY(item);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    ConnectionNotifier &connection() { return m_scope.get<ConnectionNotifier>(); }
    VpnConnectionState state() { return connection().status().state; }
    // Looked up again on every call rather than stored, and null while the home page is not in the
    // item tree.
    HomeController *controller() {
        QQuickItem *screen = find(QStringLiteral("homeScreen"));
        return screen ? screen->property("controller").value<HomeController *>() : nullptr;
    }
    QQuickItem *simpleButton() { return findShown(QStringLiteral("simpleConnectButton")); }

private slots:
    void initTestCase() {
        QVERIFY(m_backend.start());
        QVERIFY(m_engine.start({QStringLiteral("--demo")}));

        auto prefs = PreferenceStore::load(m_dir.filePath(QStringLiteral("prefs.json")));
        // These values are written before the app starts, so that it goes directly to /home in
        // English.
        runTask(prefs->set(Prefs::appLanguage, QStringLiteral("en")));
        runTask(prefs->set(Prefs::onboardingPostLoginDone, true));
        runTask(prefs->set(Prefs::tutorialDone, true));
        runTask(prefs->set(Prefs::lastSeenVersion, BuildInfo::version()));
        m_scope.override<PreferenceStore>(std::move(prefs));
        auto endpoints = std::make_unique<Endpoints>(Endpoints::fromEnvironment());
        endpoints->backendBaseUrl = m_backend.baseUrl();
        endpoints->engineSocket = m_engine.socketPath();
        endpoints->traceUrl = m_backend.url(QStringLiteral("/cdn-cgi/trace"));
        endpoints->ipInfoPrimaryUrl = m_backend.url(QStringLiteral("/public/ipinfo"));
        endpoints->ipInfoFallbackUrl = m_backend.url(QStringLiteral("/public/ipapi"));
        endpoints->connectivityUrl = m_backend.url(QStringLiteral("/generate_204"));
        // A socket in the temporary folder keeps the test apart from a copy of the app that is
        // already running.
        endpoints->appSocket = m_dir.filePath(QStringLiteral("app.sock"));
        m_scope.override<Endpoints>(std::move(endpoints));
        auto secure = std::make_unique<MemorySecureStore>();
        // The session has to be stored before the app runs, so that it starts signed in.
        runTask(secure->write(SecureKey::sessionToken, QStringLiteral("demo-session-3b9f1c7e5a2d4086")));
        runTask(secure->write(SecureKey::credentialId, QStringLiteral("cred-demo-7a41")));
        m_scope.override<SecureStore>(std::move(secure));
        auto connectivity = std::make_unique<FakeConnectivity>(Connectivity::Kinds{ConnectionKind::ethernet});
        // Taken before the move below, which leaves the local pointer empty.
        m_connectivity = connectivity.get();
        m_scope.override<Connectivity>(std::move(connectivity));
        m_scope.override<NetworkProbes>(std::make_unique<FakeNetworkProbes>());
        m_scope.override<GoogleSignIn>(std::make_unique<NoGoogle>());
        m_scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
        AppScope::setCurrent(&m_scope);
        runTask(m_scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("en")));

        QString error;
        m_view = showAppView(1100, 820, &error);
        QVERIFY2(m_view, qPrintable(error));
        QVERIFY(QTest::qWaitFor([&] { return m_scope.get<Router>().location() == QStringLiteral("/home"); },
                                15000));
        // The route can change before the page is built, so the controller has its own wait. The
        // server list is awaited as well, because a tap needs a server to connect to.
        QTRY_VERIFY_WITH_TIMEOUT(controller() != nullptr, 10000);
        ServersNotifier &servers = m_scope.get<ServersNotifier>();
        QTRY_VERIFY_WITH_TIMEOUT(servers.state().hasData() && servers.state().count() > 0, 20000);
    }
    void cleanupTestCase() {
        if (state() != VpnConnectionState::Disconnected) {
            connection().disconnectVpn();
            // A plain wait with a warning, not a checking macro: a macro would return on failure
            // and skip the release of the view and scope below.
            if (!QTest::qWaitFor([&] { return state() == VpnConnectionState::Disconnected; }, 10000))
                qWarning("the connection was still up when the test ended");
        }
        // Keeps the event loop running for a moment while the view and scope still exist, so
        // pending work can finish.
        QTest::qWait(300);
        m_view.reset();
        AppScope::setCurrent(nullptr);
    }

    void tapConnectsFromTheSimpleLayout() {
        QTRY_VERIFY_WITH_TIMEOUT(simpleButton() != nullptr, 5000);
        // A visible button may still be moving into place, and the click goes to a point computed
        // once.
        QTest::qWait(400);
        click(simpleButton());
        QTRY_VERIFY_WITH_TIMEOUT(state() == VpnConnectionState::Connected, 30000);
        // The next test reads the server's id without checking it, so it must be present here.
        QVERIFY(connection().status().selectedServer.has_value());
        SnackbarQueue &snackbars = m_scope.get<SnackbarQueue>();
        QTRY_VERIFY_WITH_TIMEOUT(snackbars.text().startsWith(QStringLiteral("Connected to ")), 3000);
    }

    void doubleTapReconnectsToTheSameServer() {
        QCOMPARE(state(), VpnConnectionState::Connected);
        const QString server = connection().status().selectedServer->id;
        QList<VpnConnectionState> seen;
        // Records the path of states and not every signal: Disconnecting, Disconnecting,
        // Disconnected is stored as two entries.
        const auto watch = QObject::connect(&connection(), &ConnectionNotifier::changed, this, [&] {
            if (seen.isEmpty() || seen.last() != state())
                seen << state();
        });
        // Calls the controller's handler by name, so the handling is tested but not the
        // recognition of the gesture.
        QMetaObject::invokeMethod(controller(), "handleDoubleTapReconnect");
        // Checks the record and not the current state, since Disconnected may pass between two
        // polls. Without this wait the next line could succeed at once on the old connection.
        QTRY_VERIFY_WITH_TIMEOUT(seen.contains(VpnConnectionState::Disconnected), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(state() == VpnConnectionState::Connected, 30000);
        QObject::disconnect(watch);
        QCOMPARE(connection().status().selectedServer->id, server);
        QCOMPARE(seen.first(), VpnConnectionState::Disconnecting);
    }

    void networkChangeShowsTheReconnectMessage() {
        QCOMPARE(state(), VpnConnectionState::Connected);
        SnackbarQueue &snackbars = m_scope.get<SnackbarQueue>();
        // The fake started on ethernet, so wifi is a real change of network.
        m_connectivity->driveChange(Connectivity::Kinds{ConnectionKind::wifi});
        QTRY_COMPARE_WITH_TIMEOUT(snackbars.text(), QStringLiteral("Reconectando..."), 5000);
        // The state alone may read Connected while the reconnect is still under way, so both
        // conditions must hold. The next test then starts from a settled connection.
        QTRY_VERIFY_WITH_TIMEOUT(state() == VpnConnectionState::Connected &&
                                     !connection().reconnectHandler().seamlessInProgress(),
                                 30000);
    }

    void detailedLayoutAndConfirmedSwipeDownDisconnects() {
        click(findShown(QStringLiteral("dashboardModePill")));
        QTRY_VERIFY(findShown(QStringLiteral("detailedDashboard")));
        QVERIFY(findShown(QStringLiteral("connectionButton")));
        // Back to the simple layout, where the vertical flings live.
        click(findShown(QStringLiteral("dashboardModePill")));
        QTRY_VERIFY(simpleButton() != nullptr);
        // The handler opens a confirmation first, and the disconnect follows from the click on its
        // button below.
        QMetaObject::invokeMethod(controller(), "handleSwipeDisconnect");
        QTRY_VERIFY(findShown(QStringLiteral("confirmDisconnectConfirm")));
        // Gives the dialog time to settle before its button's position is computed.
        QTest::qWait(300);
        click(findShown(QStringLiteral("confirmDisconnectConfirm")));
        QTRY_VERIFY_WITH_TIMEOUT(state() == VpnConnectionState::Disconnected, 10000);
        QTRY_COMPARE(m_scope.get<SnackbarQueue>().text(), QStringLiteral("Disconnected"));
    }
};

// The view needs a GUI application, so the variant without one would not do here.
QTEST_MAIN(TestHomeEndToEnd)
#include "tst_home_end_to_end.moc"
