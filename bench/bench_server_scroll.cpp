// Scrolls the servers tab's list of 10,000 servers in Qt Quick's software renderer, one step per
// frame as a fast fling would, and prints the median and slowest frame (from the scroll step to the
// frame on screen: delegates made or reused, synced and drawn). Goal: every frame under 16 ms.
// Baseline, measured in the same run and window size: the same scroll over a ListView of 10,000
// plain rows (a rectangle and a text each).
// Then types into the tab's search field (each word typed and erased again) and prints, per
// keystroke, the models' share (the filter, the picks, the views' change bookkeeping) and the
// whole keystroke until its frame is on screen. Baseline: the same keystrokes through the same
// filter model into a ListView of plain rows. Runs offscreen or on a display:
//   QT_QPA_PLATFORM=offscreen build/bin/bench_server_scroll
// Every outside address points at a closed loopback port, so the run never leaves this machine.
#include "bench_support.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/tcp_prober.h"
#include "features/servers/models/server_filter_model.h"
#include "features/servers/models/server_list_model.h"
#include "features/servers/providers/server_ping_notifier.h"
#include "features/servers/providers/servers_backend.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "frame/router/session_source.h"
#include "host_window.h"

#include <QApplication>
#include <QCborMap>
#include <QElapsedTimer>
#include <QEvent>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::findItem;
using bench::keystrokes;

constexpr int kServers = 10000;
constexpr int kSteps = 400;
constexpr double kStepPx = 60; // 3,600 px/s at 60 frames a second
constexpr int kTypingRounds = 3;

class SignedIn : public SessionSource {
public:
    SignInPhase phase() const override { return SignInPhase::SignedIn; }
    QCoro::Task<void> checkSession() override { co_return; }
};

// 10,000 servers over eight countries, loads and latencies spread out.
QCborArray manyServers() {
    static const char *countries[][2] = {{"Germany", "DE"},   {"Spain", "ES"},         {"Japan", "JP"},
                                         {"Brazil", "BR"},    {"United States", "US"}, {"Netherlands", "NL"},
                                         {"Argentina", "AR"}, {"Singapore", "SG"}};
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
    return list;
}

class ManyServers : public ServersBackend {
public:
    QCoro::Task<QCborArray> fetchServers() override { co_return manyServers(); }
    QCoro::Task<std::optional<int>> measureLatency(QString, int) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QList<QCborMap>>> cachedServers() override { co_return std::nullopt; }
    QCoro::Task<> cacheServers(QList<QCborMap>) override { co_return; }
};

// Every probe answers at once, latencies spread out: the tiles show their times, as they do once
// the tab's pass is over.
class InstantProber : public TcpProber {
public:
    QCoro::Task<std::optional<int>> connectTime(QString host, int, std::chrono::milliseconds) override {
        co_return 20 + int(qHash(host) % 300);
    }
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

struct Typing {
    std::vector<double> models; // the change and what it posted for later (picks, countries)
    std::vector<double> frames; // from the key to its frame on screen
    std::vector<double> busy;   // the same less the wait for the frame's turn: the keystroke's work
    // The slowest keystroke's text and where its time went, each phase ending at (ms): the models,
    // the wait for the frame's turn, the layout of the items (polish), the sync, the drawing, the
    // swap.
    QString slowest;
    double phases[6] = {};
};

// Notes when the window starts a frame (its update request).
class FrameStart : public QObject {
public:
    explicit FrameStart(std::function<void()> started) : m_started(std::move(started)) {}
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::UpdateRequest)
            m_started();
        return false;
    }

private:
    std::function<void()> m_started;
};

// Types each text through `type`, a keystroke after the frame of the last one. What the change
// posts for later is run at once, inside the models' share, as it would run before the frame.
Typing typeEach(QQuickWindow &window, const std::function<void(const QString &)> &type) {
    Typing times;
    QElapsedTimer timer;
    bool waiting = false;
    double phases[6] = {};
    const auto at = [&](int phase) {
        return [&, phase] {
            if (waiting)
                phases[phase] = double(timer.nsecsElapsed()) / 1e6;
        };
    };
    FrameStart frameStart(at(1));
    window.installEventFilter(&frameStart);
    const QList<QMetaObject::Connection> connections{
        QObject::connect(&window, &QQuickWindow::afterAnimating, &window, at(2)),
        QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, at(3)),
        QObject::connect(&window, &QQuickWindow::afterRendering, &window, at(4)),
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
            if (!waiting)
                return;
            phases[5] = double(timer.nsecsElapsed()) / 1e6;
            times.frames.push_back(phases[5]);
            times.busy.push_back(phases[5] - (phases[1] > phases[0] ? phases[1] - phases[0] : 0));
            waiting = false;
        })};
    const QStringList texts = keystrokes();
    double slowest = -1;
    for (int round = 0; round < kTypingRounds; ++round) {
        for (const QString &text : texts) {
            std::fill(std::begin(phases), std::end(phases), 0.0);
            waiting = true;
            timer.start();
            type(text);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            phases[0] = double(timer.nsecsElapsed()) / 1e6;
            times.models.push_back(phases[0]);
            if (!QTest::qWaitFor([&] { return !waiting; }, 2000))
                break;
            if (times.busy.back() > slowest) {
                slowest = times.busy.back();
                times.slowest = text;
                std::copy(std::begin(phases), std::end(phases), std::begin(times.phases));
            }
            QTest::qWait(20);
        }
    }
    for (const auto &c : connections)
        QObject::disconnect(c);
    window.removeEventFilter(&frameStart);
    return times;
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

// The same keystrokes through the same filter model into plain rows.
Typing typingBaseline() {
    ServerListModel servers;
    QList<ServerModel> list;
    for (const QCborValue &s : manyServers())
        list.append(ServerModel::fromJson(s.toMap()));
    servers.setServers(list);
    ServerFilterModel filter;
    filter.setSourceModel(&servers);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\n"
                      "Rectangle {\n"
                      "    required property var servers\n"
                      "    color: \"#121218\"\n"
                      "    ListView {\n"
                      "        anchors.fill: parent\n"
                      "        model: parent.servers\n"
                      "        reuseItems: true\n"
                      "        cacheBuffer: 400\n"
                      "        delegate: Rectangle {\n"
                      "            required property string name\n"
                      "            width: ListView.view.width; height: 84; color: \"#1E1E28\"\n"
                      "            Text { x: 16; y: 20; text: parent.name; color: \"white\" }\n"
                      "        }\n"
                      "    }\n"
                      "}\n",
                      QUrl());
    QObject *root = component.createWithInitialProperties(
        {{QStringLiteral("servers"), QVariant::fromValue<QObject *>(&filter)}});
    if (!root)
        return {};
    view.setContent(QUrl(), &component, root);
    view.setGeometry(100, 40, 1100, 720);
    view.show();
    QTest::qWait(500);
    return typeEach(view, [&filter](const QString &text) { filter.setQuery(text); });
}

struct TabFigures {
    std::vector<double> scroll;
    Typing typing;
};

TabFigures scrollServers(const QString &dir) {
    AppScope scope;
    auto prefs = PreferenceStore::load(dir + QStringLiteral("/prefs.json"));
    QCoro::waitFor(prefs->setBool(QStringLiteral("onboarding_post_login_done"), true));
    QCoro::waitFor(prefs->setString(QStringLiteral("app_language"), QStringLiteral("es")));
    scope.override<PreferenceStore>(std::move(prefs));
    scope.override<Endpoints>(bench::closedEndpoints(dir + QStringLiteral("/app.sock")));
    scope.override<SessionSource>(std::make_unique<SignedIn>());
    scope.override<ServersBackend>(std::make_unique<ManyServers>());
    scope.override<TcpProber>(std::make_unique<InstantProber>());
    AppScope::setCurrent(&scope);
    QCoro::waitFor(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("es")));
    TabFigures times;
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
        if (!QTest::qWaitFor([&] { return !scope.get<ServerPingNotifier>().isPinging(); }, 30000))
            std::printf("the tab's pass of probes did not end\n");
        QQuickItem *field = findItem(window.view().rootObject(), QStringLiteral("serverSearchField"));
        if (field)
            times.typing =
                typeEach(window.view(), [field](const QString &text) { field->setProperty("text", text); });
        QTest::qWait(300);
        times.scroll = scroll(window.view(), list);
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
    const Typing baseTyping = typingBaseline();
    const TabFigures tabFigures = scrollServers(dir.path());
    const Figures tab = summarise(tabFigures.scroll);
    if (base.median < 0 || tab.median < 0 || baseTyping.frames.empty() || tabFigures.typing.frames.empty()) {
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
    const auto typing = [](const char *what, const Typing &t) {
        const Figures models = summarise(t.models);
        const Figures busy = summarise(t.busy);
        const Figures frames = summarise(t.frames);
        std::printf("  %s models median %.2f ms, slowest %.2f ms; work until the frame is shown median "
                    "%.2f ms, slowest %.2f ms (to the frame, with its wait for its turn: median %.2f ms, "
                    "slowest %.2f ms)\n",
                    what, models.median, models.worst, busy.median, busy.worst, frames.median, frames.worst);
        const double *p = t.phases;
        std::printf("    slowest work ('%s'): models %.2f, wait for the frame %.2f, layout %.2f, sync %.2f, "
                    "drawing %.2f, swap %.2f ms\n",
                    qPrintable(t.slowest), p[0], p[1] - p[0], p[2] - p[1], p[3] - p[2], p[4] - p[3],
                    p[5] - p[4]);
    };
    std::printf("typing %lld keystrokes into the search (x%d rounds), per keystroke:\n",
                static_cast<long long>(keystrokes().size()), kTypingRounds);
    typing("baseline (plain rows):", baseTyping);
    typing("servers tab:          ", tabFigures.typing);
    return 0;
}
