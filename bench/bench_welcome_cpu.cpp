// CPU of the welcome page (the first page a signed-out person sees) over 10 s shown, minimised and
// hidden, beside a bare Qt Quick window shown for 10 s in the same run, with the program's own
// choice of renderer, with OpenGL forced and with the software renderer. Each figure comes from a
// fresh process (this program started again with --welcome or --bare) and is the process's own CPU
// time (every thread) over wall time, in % of one core. Run it under Xvfb or a real display:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/bin/bench_welcome_cpu
// Goals: at most 5 % shown with either renderer, 0 % minimised or hidden. Every outside address
// points at a closed loopback port.
#include "bench_support.h"
#include "core/scope/app_scope.h"
#include "cpu_meter.h"
#include "data/services/preference_store.h"
#include "frame/app_main.h"
#include "frame/router/session_source.h"
#include "host_window.h"
#include "renderer_choice.h"

#include <QApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

using bench::findItem;

constexpr bench::CpuWindow kWindow{1500, 10000};

class SignedOutAfterCheck : public SessionSource {
public:
    SignInPhase phase() const override { return m_phase; }
    QCoro::Task<void> checkSession() override {
        m_phase = SignInPhase::SignedOut;
        emit changed();
        co_return;
    }

private:
    SignInPhase m_phase = SignInPhase::Checking;
};

int runBare(QApplication &app) {
    std::unique_ptr<QQuickView> view = bench::bareWindow();
    if (!view)
        return 1;
    QQuickView *v = view.get();
    bench::runPhases({{"shown", [v] { v->show(); }}}, kWindow);
    return app.exec();
}

int runWelcome(QApplication &app) {
    QTemporaryDir dir;
    AppScope scope;
    scope.override<PreferenceStore>(PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json"))));
    scope.override<Endpoints>(bench::closedEndpoints(dir.filePath(QStringLiteral("app.sock"))));
    scope.override<SessionSource>(std::make_unique<SignedOutAfterCheck>());
    AppScope::setCurrent(&scope);
    QCoro::waitFor(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("en")));

    applyQuickRendererChoice(); // as the program does
    HostWindow window;
    if (!window.load(QStringLiteral(QORVANE_QML_DIR)))
        return 1;
    QQuickView *v = &window.view();
    v->show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        QQuickItem *welcome = findItem(v->rootObject(), QStringLiteral("welcomeScreen"));
        if (!welcome || !welcome->isVisible() || welcome->property("buttonProgress").toDouble() < 1)
            return;
        poll.stop();
        bench::runPhases({{"shown", [] {}},
                          {"minimised", [v] { v->showMinimized(); }},
                          {"hidden",
                           [v] {
                               v->showNormal();
                               v->hide();
                           }}},
                         kWindow);
    });
    poll.start(50);
    QTimer::singleShot(20000, &app, [&] {
        if (poll.isActive()) {
            std::printf("welcome page not reached\n");
            QCoreApplication::exit(1);
        }
    });
    const int rc = app.exec();
    AppScope::setCurrent(nullptr);
    return rc;
}

// Runs this program again in `mode` with `renderer` and returns what it printed. No renderer: the
// program's own choice (the software renderer where OpenGL draws on the CPU); "opengl": OpenGL
// whatever it runs on.
QMap<QString, double> childFigures(const QString &mode, const QString &renderer) {
    return bench::childFigures(
        {mode},
        [&renderer](QProcessEnvironment &env) {
            env.remove(QStringLiteral("QT_QUICK_BACKEND"));
            env.remove(QStringLiteral("QSG_RHI_BACKEND"));
            if (renderer == QLatin1String("opengl"))
                env.insert(QStringLiteral("QSG_RHI_BACKEND"), renderer);
            else if (!renderer.isEmpty())
                env.insert(QStringLiteral("QT_QUICK_BACKEND"), renderer);
        },
        120000);
}

} // namespace

int main(int argc, char **argv) {
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--bare") || mode == QLatin1String("--welcome")) {
        QApplication app(argc, argv);
        return mode == QLatin1String("--bare") ? runBare(app) : runWelcome(app);
    }
    QCoreApplication app(argc, argv);
    std::printf("CPU over %d s, %% of one core:\n", kWindow.measureMs / 1000);
    bool ok = true;
    for (const QString &renderer : {QString(), QStringLiteral("opengl"), QStringLiteral("software")}) {
        const auto bare = childFigures(QStringLiteral("--bare"), renderer);
        const auto welcome = childFigures(QStringLiteral("--welcome"), renderer);
        const char *name = renderer.isEmpty()                    ? "program's own choice"
                           : renderer == QLatin1String("opengl") ? "OpenGL renderer"
                                                                 : "software renderer";
        if (!bare.contains(QStringLiteral("shown")) || !welcome.contains(QStringLiteral("hidden"))) {
            std::printf("  %s: a run failed\n", name);
            ok = false;
            continue;
        }
        std::printf("  %s: bare window shown %.3f; welcome page shown %.3f, minimised %.3f, hidden %.3f\n",
                    name, bare.value(QStringLiteral("shown")), welcome.value(QStringLiteral("shown")),
                    welcome.value(QStringLiteral("minimised")), welcome.value(QStringLiteral("hidden")));
    }
    return ok ? 0 : 1;
}
