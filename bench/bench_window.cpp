// Start-up figures of the window: time from process start to the splash's first frame (read when
// the frame has been drawn), beside a bare Qt Quick window's first frame measured the same way in
// the same run, and resident memory
// once the shell is shown (signed in, wide window). Each figure comes from fresh processes (this
// program started again with --splash or --bare), alternated, and the median is printed.
//
// Two bare windows: one with Qt's default renderer, and one with the renderer the program picks
// for itself (the software renderer where OpenGL would run on the CPU, as under Xvfb without a
// graphics device). Only the second draws the way the splash does: with OpenGL on Mesa's llvmpipe
// the bare window's time is mostly loading and starting LLVM, which the program never does there.
// The splash's time is also split where the program's own steps end: the toolkit up, start-up
// (preferences, language, single-instance check), the window's QML loaded, the first frame.
//
// Run it under Xvfb or a real display for figures close to the program's:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/bin/bench_window
// Goals on the development machine: under 400 ms and under 150 MB. Every outside address points at
// a closed loopback port, so the run never leaves this machine.
#include "bench_support.h"
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "frame/router/session_source.h"
#include "host_window.h"
#include "renderer_choice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QProcess>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace {

using bench::findItem;

using bench::closedEndpoints;
using bench::secondsSinceStart;

double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

class SignedInAfterCheck : public SessionSource {
public:
    SignInPhase phase() const override { return m_phase; }
    QCoro::Task<void> checkSession() override {
        m_phase = SignInPhase::SignedIn;
        emit changed();
        co_return;
    }

private:
    SignInPhase m_phase = SignInPhase::Checking;
};

constexpr int kRuns = 5;
const QByteArray kFirstFrame = "first-frame-ms ";
const QByteArray kResident = "resident-mb ";
// The splash's steps, each printed as "<key><ms since process start>".
const QByteArray kToolkitUp = "toolkit-ms ";
const QByteArray kStartedUp = "startup-ms ";
const QByteArray kLoaded = "loaded-ms ";

void printFigure(const QByteArray &key, double value) {
    std::printf("%s%.1f\n", key.constData(), value);
}

// The baseline: a bare window, timed like the splash; `programsRenderer` draws it with the
// renderer the program would pick, else with Qt's default.
int runBare(QApplication &app, bool programsRenderer) {
    if (programsRenderer)
        applyQuickRendererChoice();
    std::unique_ptr<QQuickView> view = bench::bareWindow();
    if (!view)
        return 1;
    // Read as the splash's is: when the first frame is drawn.
    std::atomic<bool> drawn = false;
    QObject::connect(
        view.get(), &QQuickWindow::afterRendering, &app,
        [&] {
            if (drawn.exchange(true))
                return;
            printFigure(kFirstFrame, secondsSinceStart() * 1000);
            std::fflush(stdout);
            QMetaObject::invokeMethod(
                &app, [&] { view->close(); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    view->show();
    return app.exec();
}

// `prefsPath`: a preference file the parent wrote, as a person's earlier runs would have left it.
int runSplash(QApplication &app, const QString &prefsPath) {
    const double toolkitUp = secondsSinceStart();
    const QDir dir = QFileInfo(prefsPath).absoluteDir();
    // As AppMain::start does for the program (the scope set here makes it step aside).
    QGuiApplication::setFont(QFont(QStringLiteral("Inter")));
    AppScope scope;
    scope.override<PreferenceStore>(PreferenceStore::load(prefsPath));
    scope.override<Endpoints>(closedEndpoints(dir.filePath(QStringLiteral("app.sock"))));
    scope.override<SessionSource>(std::make_unique<SignedInAfterCheck>());
    AppScope::setCurrent(&scope);
    QCoro::waitFor(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("en")));
    const double startedUp = secondsSinceStart();

    applyQuickRendererChoice(); // as the program does
    HostWindow window;
    // The splash is in the window from the start, so its first frame is the window's first. Read
    // when the frame is drawn, not on frameSwapped: QML handlers of a signal run before any C++
    // slot, and the App's handlers of that one start the session check and may build the next
    // page before a slot would read the time. On the renderer's thread where it has one.
    std::atomic<double> firstFrame = -1;
    QObject::connect(
        &window.view(), &QQuickWindow::afterRendering, &app,
        [&firstFrame] {
            double none = -1;
            firstFrame.compare_exchange_strong(none, secondsSinceStart());
        },
        Qt::DirectConnection);
    if (!window.load(QStringLiteral(QORVANE_QML_DIR)))
        return 1;
    const double loaded = secondsSinceStart();
    window.view().show();

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        QQuickItem *sidebar = findItem(window.view().rootObject(), QStringLiteral("shellSidebar"));
        if (firstFrame >= 0 && sidebar && sidebar->isVisible()) {
            poll.stop();
            QTimer::singleShot(1000, &app, [&] { // let the shell's transition finish
                printFigure(kToolkitUp, toolkitUp * 1000);
                printFigure(kStartedUp, startedUp * 1000);
                printFigure(kLoaded, loaded * 1000);
                printFigure(kFirstFrame, firstFrame * 1000);
                printFigure(kResident, residentMegabytes());
                std::fflush(stdout);
                window.view().close();
            });
        }
    });
    poll.start(20);
    QTimer::singleShot(20000, &app, [&] {
        std::printf("shell not reached\n");
        QCoreApplication::exit(1);
    });
    const int rc = app.exec();
    AppScope::setCurrent(nullptr);
    return rc;
}

double median(QList<double> values) {
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Runs this program again with `arguments` and returns the figures it printed, by key (empty when
// it failed).
QMap<QByteArray, double> childFigures(const QStringList &arguments) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QMap<QByteArray, double> figures;
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return figures;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            figures.insert(line.left(space + 1), line.mid(space + 1).toDouble());
    }
    return figures;
}

} // namespace

int main(int argc, char **argv) {
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--bare") || mode == QLatin1String("--bare-chosen")) {
        QApplication app(argc, argv);
        return runBare(app, mode == QLatin1String("--bare-chosen"));
    }
    if (mode == QLatin1String("--splash") && argc > 2) {
        QApplication app(argc, argv);
        return runSplash(app, QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    // The splash runs as on a person's first start with the onboarding already done: a file
    // holding only that key, written here so the child's time holds only the program's own work,
    // copied afresh for each run so every run seeds its first-start values.
    QTemporaryDir dir;
    const QString seed = dir.filePath(QStringLiteral("seed.json"));
    QCoro::waitFor(PreferenceStore::load(seed)->setBool(QStringLiteral("onboarding_post_login_done"), true));
    QList<QMap<QByteArray, double>> bare, bareChosen, splash;
    for (int i = 0; i < kRuns; ++i) {
        bare << childFigures({QStringLiteral("--bare")});
        bareChosen << childFigures({QStringLiteral("--bare-chosen")});
        const QString run = dir.filePath(QStringLiteral("run-%1").arg(i));
        QDir().mkpath(run);
        QFile::copy(seed, run + QStringLiteral("/prefs.json"));
        splash << childFigures({QStringLiteral("--splash"), run + QStringLiteral("/prefs.json")});
    }
    auto failed = [](const QList<QMap<QByteArray, double>> &runs) {
        return int(std::count_if(runs.begin(), runs.end(),
                                 [](const auto &figures) { return !figures.contains(kFirstFrame); }));
    };
    if (failed(bare) + failed(bareChosen) + failed(splash) > 0) {
        std::printf("a run failed: bare %d, bare with the program's renderer %d, splash %d\n", failed(bare),
                    failed(bareChosen), failed(splash));
        return 1;
    }
    auto medianOf = [](const QList<QMap<QByteArray, double>> &runs, const QByteArray &key) {
        QList<double> values;
        for (const auto &figures : runs)
            values << figures.value(key, -1);
        return median(values);
    };
    const double b = medianOf(bare, kFirstFrame), c = medianOf(bareChosen, kFirstFrame),
                 s = medianOf(splash, kFirstFrame);
    std::printf("first frame after process start, median of %d runs each:\n", kRuns);
    std::printf("  bare Qt Quick window, Qt's default renderer:    %.0f ms\n", b);
    std::printf("  bare Qt Quick window, the program's renderer:   %.0f ms\n", c);
    std::printf("  splash:                                         %.0f ms (%.2f x the first bare window, "
                "%.2f x the second; goal under 400 ms)\n",
                s, s / b, s / c);
    std::printf("  the splash's steps (ms after process start): toolkit up %.0f, start-up done %.0f, "
                "window loaded %.0f, first frame %.0f\n",
                medianOf(splash, kToolkitUp), medianOf(splash, kStartedUp), medianOf(splash, kLoaded), s);
    std::printf("resident memory with the shell shown: %.1f MB (goal under 150 MB)\n",
                medianOf(splash, kResident));
    return 0;
}
