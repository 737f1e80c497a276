// CPU of the simple home layout over 30 s, with the software renderer: disconnected (idle ring and
// shimmer) shown, connected (glow, speeds every 500 ms) shown and minimised, and as the same-run
// baseline the same page with the dashboard hidden (the background alone). Each figure comes from a fresh
// process (this program started again with --page) and is the process's own CPU time over wall time, in % of
// one core. Run it under Xvfb:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/bin/bench_simple_home_cpu
#include "cpu_meter.h"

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

// Fed as the notifiers feed it while connected: a new speed every 500 ms.
const char *kPage = R"(
import QtQuick
import Qorvane.App
Rectangle {
    id: page
    property int state: 0
    property bool withButton: true
    property real down: 0
    property real up: 0
    color: Theme.current.pageBackground
    Timer {
        interval: 500; repeat: true; running: page.state === 2
        property int n: 0
        onTriggered: { n++; page.down = 40 + 6 * Math.sin(n / 5); page.up = 9 + Math.cos(n / 3) }
    }
    AnimatedBackground { anchors.fill: parent; connectionState: page.state; wave: 0; glow: 1 }
    SimpleDashboard {
        visible: page.withButton
        anchors.fill: parent
        status: ({ state: page.state })
        account: ({ hasTrafficFraction: true, trafficFraction: 0.375, bytesUsed: 40265318400, trafficLimit: 107374182400 })
        downloadMbps: page.down; uploadMbps: page.up; hasLatency: page.state === 2; latencyMs: 42
    }
}
)";

int runPage(QGuiApplication &app, const QByteArray &mode) {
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
    root->setProperty("state", mode == "connected" ? 2 : 0);
    root->setProperty("withButton", mode != "static");
    view.setContent(QUrl(), &component, root);
    view.resize(420, 820);
    view.show();
    QQuickView *v = &view;
    if (mode == "connected")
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
        return runPage(app, QByteArray(argv[2]));
    }
    QCoreApplication app(argc, argv);
    std::printf("CPU over %d s, software renderer, %% of one core:\n", kWindow.measureMs / 1000);
    const auto still = childFigures(QStringLiteral("static"));
    const auto idle = childFigures(QStringLiteral("disconnected"));
    const auto connected = childFigures(QStringLiteral("connected"));
    if (!still.contains(QStringLiteral("shown")) || !idle.contains(QStringLiteral("shown")) ||
        !connected.contains(QStringLiteral("minimised"))) {
        std::printf("  a run failed\n");
        return 1;
    }
    std::printf("  baseline (background alone) shown %.3f\n", still.value(QStringLiteral("shown")));
    std::printf("  disconnected shown %.3f; connected shown %.3f, minimised %.3f\n",
                idle.value(QStringLiteral("shown")), connected.value(QStringLiteral("shown")),
                connected.value(QStringLiteral("minimised")));
    return 0;
}
