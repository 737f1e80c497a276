// Idle CPU of the whole home page in the client's own window (signed in, the shell around it): the
// simple and the detailed layout, each disconnected and connected (through the stand-in engine),
// each shown and then minimised, beside a bare Qt Quick window of the same size measured the same
// way in the same run. Each figure comes from a fresh process (this program started again with
// --page or --bare) with the software renderer, and is the process's own CPU time over wall time in
// % of one core; the stand-ins run as processes of their own and are not counted. Run it under
// Xvfb or a real display:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/bin/bench_home_screen_cpu
// QORVANE_BENCH_SECONDS sets the measured window (default 20 s per phase).
#include "bench_support.h"
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
#include "cpu_meter.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "data/services/storage_keys.h"
#include "features/connection/connection_notifier.h"
#include "features/servers/providers/servers_notifier.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "host_window.h"
#include "shared/providers/build_info.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Passed to runPhases ahead of the measured time, in the same window for the bare run and the page
// runs, so their figures stay comparable.
constexpr int kSettleMs = 3000;

// An unset or non-numeric variable reads as 0, so it falls back to 20 s, as a negative one does. A
// value of 5 gives 5000 ms.
int measureMs() {
    const int seconds = qEnvironmentVariableIntValue("QORVANE_BENCH_SECONDS");
    return (seconds > 0 ? seconds : 20) * 1000;
}

bench::CpuWindow cpuWindow() {
    return {kSettleMs, measureMs()};
}

// Tests the condition before it runs events or looks at the clock, so one that already holds
// returns at once. The events handled between tests are what let processes, replies and the window
// move on, and `done` has to bear being called many times.
bool waitFor(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Depth first through the visual children. isVisible() also takes hidden ancestors into account,
// so a page that is loaded but not yet displayed does not match. A null item gives null, which
// lets callers poll before the root object exists.
QQuickItem *findShown(QQuickItem *item, const QString &name) {
    if (!item)
        return nullptr;
    if (item->objectName() == name && item->isVisible())
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findShown(child, name))
            return found;
    return nullptr;
}

// The stand-in backend on a free loopback port, as the tests start it.
class Backend {
public:
    // Ready once the port file holds a non-zero number: a missing, empty or unreadable file leaves
    // m_port at 0 and the polling goes on. A program that fails to launch therefore shows up as
    // false after 10 s.
    bool start() {
        const QString sim = QFileInfo(QStringLiteral(QORVANE_ENGINE_SIM))
                                .dir()
                                .filePath(QStringLiteral("qorvane-backend-sim"));
        const QString portFile = m_dir.filePath(QStringLiteral("backend.port"));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(sim, {QStringLiteral("--port-file"), portFile});
        return waitFor(
            [&] {
                QFile file(portFile);
                if (file.open(QIODevice::ReadOnly))
                    m_port = file.readAll().trimmed().toUShort();
                return m_port != 0;
            },
            10000);
    }
    // The path brings its own leading slash; without a path the result is the bare base address.
    // Call it only after start() succeeded, since the port is 0 until then.
    QString url(const QString &path = {}) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    ~Backend() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }

private:
    // Declared before the process, so it is destroyed after it: the directory goes only once the
    // destructor has killed the process that writes there.
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// Works like Backend, but the appearance of the socket file is the sign of readiness, with a limit
// of 5 s.
class Engine {
public:
    bool start() {
        m_socket = m_dir.filePath(QStringLiteral("engine.sock"));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(QORVANE_ENGINE_SIM),
                        {QStringLiteral("--socket"), m_socket, QStringLiteral("--demo")});
        return waitFor([&] { return QFile::exists(m_socket); }, 5000);
    }
    const QString &socket() const { return m_socket; }
    ~Engine() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_socket;
};

// The baseline: a bare window of the client's size, nothing moving, shown then minimised.
int runBare() {
    std::unique_ptr<QQuickView> view = bench::bareWindow();
    if (!view)
        return 1;
    view->show();
    // The phase callback keeps a plain pointer because the unique_ptr stays the owner; the view
    // lives until exec() has returned. The phase names are the keys main() looks up in the
    // figures.
    QQuickView *v = view.get();
    bench::runPhases({{"shown", [] {}}, {"minimised", [v] { v->showMinimized(); }}}, cpuWindow());
    return QCoreApplication::exec();
}

// The client signed in as the stand-in's demo account, on "/home" in the given layout.
int runPage(bool simple, bool connected) {
    Backend backend;
    Engine engine;
    if (!backend.start() || !engine.start()) {
        std::fprintf(stderr, "the stand-ins did not start\n");
        return 1;
    }
    QTemporaryDir dir;
    QGuiApplication::setFont(QFont(QStringLiteral("Inter")));
    AppScope scope;
    // Everything the client reads at startup is put into the scope before run(). The preferences
    // are written first, because the move below gives up the local handle.
    auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    QCoro::waitFor(prefs->set(Prefs::appLanguage, QStringLiteral("en")));
    QCoro::waitFor(prefs->set(Prefs::onboardingPostLoginDone, true));
    QCoro::waitFor(prefs->set(Prefs::tutorialDone, true));
    QCoro::waitFor(prefs->set(Prefs::lastSeenVersion, BuildInfo::version()));
    QCoro::waitFor(prefs->set(Prefs::dashboardModeSimple, simple));
    scope.override<PreferenceStore>(std::move(prefs));
    auto endpoints = bench::closedEndpoints(dir.filePath(QStringLiteral("app.sock")));
    endpoints->backendBaseUrl = QUrl(backend.url());
    endpoints->engineSocket = engine.socket();
    endpoints->ipEchoUrl = QUrl(backend.url(QStringLiteral("/public/ipecho?format=json")));
    endpoints->ipEchoFallbackUrl = QUrl(backend.url(QStringLiteral("/public/ip.json")));
    endpoints->traceUrl = QUrl(backend.url(QStringLiteral("/cdn-cgi/trace")));
    endpoints->ipInfoPrimaryUrl = QUrl(backend.url(QStringLiteral("/public/ipinfo")));
    endpoints->ipInfoFallbackUrl = QUrl(backend.url(QStringLiteral("/public/ipapi")));
    endpoints->connectivityUrl = QUrl(backend.url(QStringLiteral("/generate_204")));
    scope.override<Endpoints>(std::move(endpoints));
    auto secure = std::make_unique<MemorySecureStore>();
    QCoro::waitFor(secure->write(SecureKey::sessionToken, QStringLiteral("demo-session-3b9f1c7e5a2d4086")));
    QCoro::waitFor(secure->write(SecureKey::credentialId, QStringLiteral("cred-demo-7a41")));
    scope.override<SecureStore>(std::move(secure));
    AppScope::setCurrent(&scope);
    QCoro::waitFor(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("en")));

    // Stays 1 on each path that does not reach the measurement. The inner block destroys the
    // window while the scope is still current.
    int rc = 1;
    {
        HostWindow window;
        if (!window.load(QStringLiteral(QORVANE_QML_DIR)))
            return 1;
        window.view().setGeometry(100, 40, 1100, 720);
        window.view().show();
        QQuickView *view = &window.view();
        // Both conditions are needed: the router can already report the location while the page's
        // item is not yet shown.
        const bool home = waitFor(
            [&] {
                return scope.get<Router>().location() == QStringLiteral("/home") &&
                       findShown(view->rootObject(), QStringLiteral("homeScreen"));
            },
            20000);
        ServersNotifier &servers = scope.get<ServersNotifier>();
        // Skips the second 20 s wait when the page never came up. An empty list does not count, so
        // the measurement starts with servers loaded in both the connected and the disconnected
        // case.
        bool listed =
            home && waitFor([&] { return servers.state().hasData() && servers.state().count() > 0; }, 20000);
        ConnectionNotifier &connection = scope.get<ConnectionNotifier>();
        // Measuring begins only once the state is Connected. A timeout clears `listed`, which
        // skips the phases and leaves the failing exit code.
        if (listed && connected) {
            connection.connectToBest();
            if (!waitFor([&] { return connection.status().state == VpnConnectionState::Connected; }, 30000)) {
                std::fprintf(stderr, "never connected\n");
                listed = false;
            }
        }
        if (!listed) {
            std::fprintf(stderr, "the home page was not reached\n");
        } else {
            bench::runPhases({{"shown", [] {}}, {"minimised", [view] { view->showMinimized(); }}},
                             cpuWindow());
            rc = QCoreApplication::exec();
        }
        // Also covers an attempt that is still connecting. exec() is no longer running here, so
        // waitFor handles the events the disconnect needs; its result does not change the exit
        // code.
        if (connection.status().state != VpnConnectionState::Disconnected) {
            connection.disconnectVpn();
            waitFor([&] { return connection.status().state == VpnConnectionState::Disconnected; }, 10000);
        }
    }
    // The pointer refers to a local object, so it is cleared before that object is destroyed.
    AppScope::setCurrent(nullptr);
    return rc;
}

QMap<QString, double> childFigures(const QStringList &arguments) {
    // The limit grows with the measured window. By default it is 4 * 20000 + 120000 = 200000 ms,
    // against 2 * (3000 + 20000) = 46000 for the two phases and 95000 for the waits in runPage
    // added up.
    return bench::childFigures(arguments, bench::softwareRenderer, 4 * measureMs() + 120000);
}

} // namespace

int main(int argc, char **argv) {
    // The mode is read from argv before an application object exists, because a process may have
    // just one: the children need a QApplication, the parent only a QCoreApplication.
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--bare") {
        QApplication app(argc, argv);
        return runBare();
    }
    if (mode == "--page" && argc > 3) {
        QApplication app(argc, argv);
        // Any word other than "simple" means the detailed layout, and any other than "connected"
        // means disconnected.
        return runPage(QByteArray(argv[2]) == "simple", QByteArray(argv[3]) == "connected");
    }
    QCoreApplication app(argc, argv);
    std::printf("CPU over %d s per phase, software renderer, %% of one core (shown / minimised):\n",
                measureMs() / 1000);
    const QMap<QString, double> bare = childFigures({QStringLiteral("--bare")});
    // A good run yields two figures, one per phase, so fewer means it failed. The flush makes each
    // row appear as soon as its run ends, even when the output is piped.
    auto line = [](const char *label, const QMap<QString, double> &f) {
        if (f.size() < 2)
            std::printf("  %-34s a run failed\n", label);
        else
            std::printf("  %-34s %6.3f / %6.3f\n", label, f.value(QStringLiteral("shown")),
                        f.value(QStringLiteral("minimised")));
        std::fflush(stdout);
        return f.size() >= 2;
    };
    bool ok = line("bare window (baseline)", bare);
    for (const char *layout : {"simple", "detailed"})
        for (const char *state : {"disconnected", "connected"}) {
            const QMap<QString, double> figures =
                childFigures({QStringLiteral("--page"), QLatin1String(layout), QLatin1String(state)});
            const QByteArray label = QByteArray("home ") + layout + ", " + state;
            // line() stands before `&& ok` so that the row is printed even after an earlier
            // failure; the other order would skip it.
            ok = line(label.constData(), figures) && ok;
        }
    return ok ? 0 : 1;
}
