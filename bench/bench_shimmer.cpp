// CPU of the loading skeletons: the server-list skeleton (36 sweeping placeholders) shown, then
// hidden with the window minimised and with the item invisible, each beside a bare window
// measured in the same run. Run it under Xvfb or a real display:
//   QT_QPA_PLATFORM=xcb xvfb-run -a build/bin/bench_shimmer [seconds per phase, default 5]
// Aim: a few per cent of one core shown, nothing hidden.
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/preference_store.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include <sys/resource.h>

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Per cent of one core used while the event loop runs for `seconds`.
double measure(int seconds) {
    QTest::qWait(500); // let the first frames settle
    const double before = cpuSeconds();
    QTest::qWait(seconds * 1000);
    return 100.0 * (cpuSeconds() - before) / seconds;
}

std::unique_ptr<QQuickView> show(const QByteArray &body) {
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral(QORVANE_QML_DIR));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view->engine());
    component.setData(
        "import QtQuick\nimport Qorvane.App\nRectangle { color: Theme.current.pageBackground\n" + body +
            "\n}\n",
        QUrl());
    QObject *root = component.create();
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    view->setContent(QUrl(), &component, root);
    view->resize(420, 760);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 5;
    QTemporaryDir dir;
    AppScope scope;
    scope.override<PreferenceStore>(PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json"))));
    scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
    AppScope::setCurrent(&scope);

    double bare = 0;
    {
        auto view = show("");
        if (!view)
            return 1;
        bare = measure(seconds);
    }
    double dot = 0;
    {
        auto view = show(
            "Rectangle { width: 10; height: 10; color: \"red\"; NumberAnimation on x { from: 0; to: 300; "
            "duration: 1500; loops: Animation.Infinite } }");
        if (!view)
            return 1;
        dot = measure(seconds);
    }
    auto view = show("ShimmerServerList { objectName: \"list\"; anchors.fill: parent }");
    if (!view)
        return 1;
    const double shown = measure(seconds);
    view->showMinimized();
    const double minimised = measure(seconds);
    view->showNormal();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return 1;
    view->rootObject()->findChild<QQuickItem *>(QStringLiteral("list"))->setVisible(false);
    const double invisible = measure(seconds);

    std::printf("bare window:                 %5.2f %% of one core\n", bare);
    std::printf("one 10 px square moving:     %5.2f %%\n", dot);
    std::printf("server-list skeleton shown:  %5.2f %% (%.1fx the bare window)\n", shown,
                bare > 0 ? shown / bare : 0.0);
    std::printf("skeleton, window minimised:  %5.2f %%\n", minimised);
    std::printf("skeleton, item invisible:    %5.2f %%\n", invisible);
    AppScope::setCurrent(nullptr);
    return 0;
}
