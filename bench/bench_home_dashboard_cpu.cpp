// CPU of the detailed home layout over 30 s: connected (button breathing, particles, timer, the
// chart fed a new speed sample every 500 ms) shown and minimised, beside the same page idle
// (disconnected, nothing changing) shown in the same run, with the software renderer. Each figure
// comes from a fresh process (this program started again with --page) and is the process's own
// CPU time over wall time, in % of one core. Run it under Xvfb or a real display:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/bin/bench_home_dashboard_cpu
// Goals: under 3 % connected and shown, under 0.2 % minimised.
#include "cpu_meter.h"

#include "core/async/clock.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/preference_store.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr bench::CpuWindow kWindow{2000, 30000};

// The dashboard fed like the real notifiers feed it: a connected status and, every 500 ms, a new
// speed sample (the newest 60 kept) with the latency measured.
const char *kPage = R"(
import QtQuick
import Qorvane.App
Rectangle {
    id: page
    property bool connected: false
    property var status: ({ state: connected ? 2 : 0, retryingProtocol: '', fallbackAttempt: 0,
                            totalFallbackProtocols: 0, activeProtocol: connected ? 'VLESS+Reality' : '',
                            connectedAt: new Date(Date.now() - 3725000), errorMessage: '' })
    property var download: []
    property var upload: []
    property var stats: ({ downloadMbps: 0, uploadMbps: 0, hasLatency: false, latencyMs: 0,
                           downloadSeries: [], uploadSeries: [] })
    color: Theme.current.pageBackground
    Timer {
        interval: 500; repeat: true; running: page.connected
        property int n: 0
        onTriggered: {
            n++
            const d = 12 + 6 * Math.sin(n / 5), u = 3 + Math.cos(n / 3)
            page.download = page.download.concat([d]).slice(-60)
            page.upload = page.upload.concat([u]).slice(-60)
            page.stats = { downloadMbps: d, uploadMbps: u, hasLatency: true, latencyMs: 42,
                           downloadSeries: page.download, uploadSeries: page.upload }
        }
    }
    DetailedDashboard { width: 400; x: 10; status: page.status; stats: page.stats }
}
)";

int runPage(QGuiApplication &app, bool connected) {
    QTemporaryDir dir;
    AppScope scope;
    scope.override<PreferenceStore>(PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json"))));
    scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
    AppScope::setCurrent(&scope);
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral(QORVANE_QML_DIR));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view.engine());
    component.setData(kPage, QUrl());
    QObject *root = component.create();
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    root->setProperty("connected", connected);
    view.setContent(QUrl(), &component, root);
    view.resize(420, 820);
    view.show();
    QQuickView *v = &view;
    if (connected)
        bench::runPhases({{"shown", [] {}}, {"minimised", [v] { v->showMinimized(); }}}, kWindow);
    else
        bench::runPhases({{"shown", [] {}}}, kWindow);
    const int rc = app.exec();
    delete root;
    AppScope::setCurrent(nullptr);
    return rc;
}

QMap<QString, double> childFigures(const QString &mode) {
    return bench::childFigures({QStringLiteral("--page"), mode}, bench::softwareRenderer);
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 2 && QByteArray(argv[1]) == "--page") {
        QGuiApplication app(argc, argv);
        return runPage(app, QByteArray(argv[2]) == "connected");
    }
    QCoreApplication app(argc, argv);
    std::printf("CPU over %d s, software renderer, %% of one core:\n", kWindow.measureMs / 1000);
    const auto idle = childFigures(QStringLiteral("idle"));
    const auto connected = childFigures(QStringLiteral("connected"));
    if (!idle.contains(QStringLiteral("shown")) || !connected.contains(QStringLiteral("minimised"))) {
        std::printf("  a run failed\n");
        return 1;
    }
    std::printf("  idle page shown %.3f; connected page shown %.3f, minimised %.3f\n",
                idle.value(QStringLiteral("shown")), connected.value(QStringLiteral("shown")),
                connected.value(QStringLiteral("minimised")));
    return 0;
}
