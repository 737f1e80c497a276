// One engine-channel round trip ("getStatus" and its answer) over the local socket to the
// stand-in engine, timed many times; prints the median. Aim: under 0.2 ms.

#include "core/channel/local_socket_messenger.h"
#include "core/channel/method_channel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Rounds run first and left out of the figures, so that first-use costs do not skew them.
constexpr int kWarmUp = 200;
constexpr int kRounds = 5000;

QCoro::Task<std::vector<qint64>> measure(MethodChannel &channel) {
    std::vector<qint64> nanos;
    nanos.reserve(kRounds);
    QElapsedTimer timer;
    for (int i = 0; i < kWarmUp + kRounds; ++i) {
        timer.start();
        auto call = channel.invokeMethod(QStringLiteral("getStatus"));
        co_await std::move(call);
        // Rounds 0 to 199 are dropped and 200 to 5199 kept, which gives exactly kRounds samples.
        if (i >= kWarmUp)
            nanos.push_back(timer.nsecsElapsed());
    }
    co_return nanos;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString socket = dir.path() + QStringLiteral("/engine/engine.sock");
    QProcess engine;
    engine.start(QStringLiteral(QORVANE_ENGINE_SIM), {QStringLiteral("--socket"), socket});
    // Polls for the socket file up to 100 times, 20 ms apart, so it gives up after about 2 s.
    for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
        QThread::msleep(20);
    if (!QFile::exists(socket)) {
        std::fputs("the stand-in engine did not start\n", stderr);
        return 1;
    }

    LocalSocketMessenger messenger(socket);
    MethodChannel channel(messenger, QStringLiteral("com.qorvane.vpn"));
    // Runs an event loop until the last round is done, so socket events are handled without
    // app.exec().
    std::vector<qint64> nanos = QCoro::waitFor(measure(channel));
    // Waited for, so the process has ended before its QProcess and the temporary directory are
    // destroyed.
    engine.kill();
    engine.waitForFinished();

    std::sort(nanos.begin(), nanos.end());
    // Needs sorted, non-empty samples. The index is cut to a whole number: with 5000 samples, 0.5
    // gives 2499.5 and so index 2499, and 0.0 gives the minimum. Dividing by 1e6 turns nanoseconds
    // into milliseconds.
    auto at = [&](double q) { return double(nanos[size_t(q * double(nanos.size() - 1))]) / 1e6; };
    std::printf("engine channel round trip (getStatus over the local socket), %d rounds:\n", kRounds);
    std::printf("  median %.4f ms   p90 %.4f ms   p99 %.4f ms   min %.4f ms   (aim: median < 0.2 ms)\n",
                at(0.5), at(0.9), at(0.99), at(0.0));
    return 0;
}
