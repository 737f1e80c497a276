// Scrolls the servers tab's list of 10,000 servers in Qt Quick's software renderer, one step per
// frame as a fast fling would, and prints the median and slowest frame (from the scroll step to the
// frame on screen: delegates made or reused, synced and drawn). Goal: every frame under 16 ms.
// Baseline, measured in the same run and window size: the same scroll over a ListView of 10,000
// plain rows (a rectangle and a text each). Runs offscreen or on a display:
//   QT_QPA_PLATFORM=offscreen build/bin/bench_server_scroll
// Every outside address points at a closed loopback port, so the run never leaves this machine.
#include "bench_support.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "features/servers/providers/servers_backend.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "frame/router/session_source.h"
#include "host_window.h"

#include <QApplication>
#include <QCborMap>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kServers = 10000;
constexpr int kSteps = 400;
constexpr double kStepPx = 60; // 3,600 px/s at 60 frames a second

class SignedIn : public SessionSource {
public:
    SignInPhase phase() const override { return SignInPhase::SignedIn; }
    QCoro::Task<void> checkSession() override { co_return; }
};

// 10,000 servers over eight countries, loads and latencies spread out.
class ManyServers : public ServersBackend {
public:
    QCoro::Task<QCborArray> fetchServers() override {
        static const char *countries[][2] = {
            {"Germany", "DE"},       {"Spain", "ES"},       {"Japan", "JP"},     {"Brazil", "BR"},
            {"United States", "US"}, {"Netherlands", "NL"}, {"Argentina", "AR"}, {"Singapore", "SG"}};
        QCborArray list;
        for (int i = 0; i < kServers; ++i) {
            const auto &c = countries[i % 8];
            QCborMap s;
            s.insert(QStringLiteral("id"), QStringLiteral("srv-%1").arg(i));
            s.insert(QStringLiteral("name"), QStringLiteral("%1 %2").arg(QLatin1String(c[0])).arg(i));
            s.insert(QStringLiteral("country"), QLatin1String(c[0]));
            s.insert(QStringLiteral("countryCode"), QLatin1String(c[1]));
            s.insert(QStringLiteral("hostname"), QStringLiteral("s%1.example.invalid").arg(i));
            s.insert(QStringLiteral("cpuLoad"), double(i % 100));
            s.insert(QStringLiteral("ramLoad"), double((i * 7) % 100));
            s.insert(QStringLiteral("protocols"),
                     QCborArray{QStringLiteral("vless"), QStringLiteral("wireguard")});
            list.append(s);
        }
        co_return list;
    }
    QCoro::Task<std::optional<int>> measureLatency(QString, int) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QList<QCborMap>>> cachedServers() override { co_return std::nullopt; }
    QCoro::Task<> cacheServers(QList<QCborMap>) override { co_return; }
};

struct Figures {
    double median = -1;
    double worst = -1;
    int over16 = 0;
};

Figures summarise(std::vector<double> times) {
    if (times.empty())
        return {};
    std::sort(times.begin(), times.end());
    Figures f{times[times.size() / 2], times.back(), 0};
    f.over16 = int(std::count_if(times.begin(), times.end(), [](double t) { return t >= 16; }));
    return f;
}

// Moves `list` down a step at a time, each after the frame of the last one, and times each step
// until its frame is on screen.
std::vector<double> scroll(QQuickWindow &window, QQuickItem *list) {
    std::vector<double> times;
    QElapsedTimer timer;
    bool waiting = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (!waiting)
            return;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        waiting = false;
    });
    for (int step = 0; step < kSteps; ++step) {
        waiting = true;
        timer.start();
        list->setProperty("contentY", list->property("contentY").toDouble() + kStepPx);
        if (!QTest::qWaitFor([&] { return !waiting; }, 2000))
            break;
    }
    QObject::disconnect(connection);
    return times;
}

QQuickItem *findItem(QQuickItem *item, const QString &name) {
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

std::vector<double> scrollBaseline() {
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\n"
                      "Rectangle {\n"
                      "    color: \"#121218\"\n"
                      "    ListView {\n"
                      "        objectName: \"plainList\"\n"
                      "        anchors.fill: parent\n"
                      "        model: 10000\n"
                      "        reuseItems: true\n"
                      "        cacheBuffer: 400\n"
                      "        delegate: Rectangle {\n"
                      "            required property int index\n"
                      "            width: ListView.view.width; height: 84; color: \"#1E1E28\"\n"
                      "            Text { x: 16; y: 20; text: \"Server \" + index; color: \"white\" }\n"
                      "        }\n"
                      "    }\n"
                      "}\n",
                      QUrl());
    QObject *root = component.create();
    if (!root)
        return {};
    view.setContent(QUrl(), &component, root);
    view.setGeometry(100, 40, 1100, 720);
    view.show();
    QTest::qWait(500);
    return scroll(view, findItem(view.rootObject(), QStringLiteral("plainList")));
}

std::vector<double> scrollServers(const QString &dir) {
    AppScope scope;
    auto prefs = PreferenceStore::load(dir + QStringLiteral("/prefs.json"));
    QCoro::waitFor(prefs->setBool(QStringLiteral("onboarding_post_login_done"), true));
    QCoro::waitFor(prefs->setString(QStringLiteral("app_language"), QStringLiteral("es")));
    scope.override<PreferenceStore>(std::move(prefs));
    scope.override<Endpoints>(bench::closedEndpoints(dir + QStringLiteral("/app.sock")));
    scope.override<SessionSource>(std::make_unique<SignedIn>());
    scope.override<ServersBackend>(std::make_unique<ManyServers>());
    AppScope::setCurrent(&scope);
    QCoro::waitFor(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("es")));
    std::vector<double> times;
    {
        HostWindow window;
        if (!window.load(QStringLiteral(QORVANE_QML_DIR)))
            return {};
        window.view().setGeometry(100, 40, 1100, 720);
        window.view().show();
        if (!QTest::qWaitFor([&] { return scope.get<Router>().location() == QLatin1String("/home"); },
                             20000)) {
            std::printf("the home page was not reached\n");
            AppScope::setCurrent(nullptr);
            return {};
        }
        scope.get<Router>().go(QStringLiteral("/servers"));
        QQuickItem *list = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                list = findItem(window.view().rootObject(), QStringLiteral("serverList"));
                return list && list->isVisible() && list->property("count").toInt() >= kServers;
            },
            30000);
        if (!shown || !list) {
            std::printf("the servers tab did not show %d servers\n", kServers);
            AppScope::setCurrent(nullptr);
            return {};
        }
        QTest::qWait(1500); // the page's own transition ends
        times = scroll(window.view(), list);
        window.view().close();
    }
    QTest::qWait(300);
    AppScope::setCurrent(nullptr);
    return times;
}

} // namespace

int main(int argc, char **argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const Figures base = summarise(scrollBaseline());
    const Figures tab = summarise(scrollServers(dir.path()));
    if (base.median < 0 || tab.median < 0) {
        std::printf("a run failed\n");
        return 1;
    }
    std::printf("scrolling %d rows, %d steps of %.0f px, software renderer, 1100 x 720:\n", kServers, kSteps,
                kStepPx);
    std::printf("  baseline (plain rows):  median %.2f ms, slowest %.2f ms, %d frames >= 16 ms\n",
                base.median, base.worst, base.over16);
    std::printf(
        "  servers tab:            median %.2f ms, slowest %.2f ms, %d frames >= 16 ms (goal: none)\n",
        tab.median, tab.worst, tab.over16);
    return 0;
}
