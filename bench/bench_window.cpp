// Start-up figures of the window: time from process start to the splash's first frame, and
// resident memory once the shell is shown (signed in, wide window). Run it under Xvfb or a real
// display for figures close to the program's:
//   QT_QPA_PLATFORM=xcb xvfb-run -a build/bin/bench_window
// Goals on the development machine: under 400 ms and under 150 MB.
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "frame/router/session_source.h"
#include "host_window.h"

#include <QApplication>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

namespace {

// Seconds since this process started, from /proc (covers loading the libraries too).
double secondsSinceStart() {
    QFile stat(QStringLiteral("/proc/self/stat")), uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double started = fields.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    return uptime.readAll().split(' ').value(0).toDouble() - started;
}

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

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppScope scope;
    auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    QCoro::waitFor(prefs->setBool(QStringLiteral("onboarding_post_login_done"), true));
    scope.override<PreferenceStore>(std::move(prefs));
    auto endpoints = std::make_unique<Endpoints>(Endpoints::production());
    endpoints->appSocket = dir.filePath(QStringLiteral("app.sock"));
    scope.override<Endpoints>(std::move(endpoints));
    scope.override<SessionSource>(std::make_unique<SignedInAfterCheck>());
    AppScope::setCurrent(&scope);
    QCoro::waitFor(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("en")));

    HostWindow window;
    if (!window.load(QStringLiteral(QORVANE_QML_DIR)))
        return 1;
    double firstFrame = -1;
    QObject::connect(&window.view(), &QQuickWindow::frameSwapped, &app, [&] {
        if (firstFrame < 0 && findItem(window.view().rootObject(), QStringLiteral("splashScreen")))
            firstFrame = secondsSinceStart();
    });
    window.view().show();

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        QQuickItem *sidebar = findItem(window.view().rootObject(), QStringLiteral("shellSidebar"));
        if (firstFrame >= 0 && sidebar && sidebar->isVisible()) {
            poll.stop();
            QTimer::singleShot(1000, &app, [&] { // let the shell's transition finish
                std::printf("splash first frame: %.0f ms after process start\n", firstFrame * 1000);
                std::printf("resident memory with the shell shown: %.1f MB\n", residentMegabytes());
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
