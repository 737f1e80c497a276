/*
 * CPU cost is the difference between two cpuSeconds readings taken in chained single-shot timers,
 * so the event loop keeps serving the page in between. runPhases handles the front phase, erases
 * it and calls itself with the rest until none are left. On the parent side, childFigures blocks
 * until the child ends and parses its output.
 */
#include "cpu_meter.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <cstdio>

#include <sys/resource.h>

namespace bench {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runPhases(std::vector<Phase> phases, CpuWindow window) {
    if (phases.empty()) {
        QCoreApplication::quit();
        return;
    }
    phases.front().prepare();
    QTimer::singleShot(window.settleMs, qApp, [phases = std::move(phases), window]() mutable {
        const double start = cpuSeconds();
        QTimer::singleShot(window.measureMs, qApp, [phases = std::move(phases), window, start]() mutable {
            // 0.6 s of CPU over 30000 ms gives 0.6 * 100000 / 30000 = 2.000; several busy threads
            // can exceed 100.
            std::printf("cpu-%s %.3f\n", phases.front().name,
                        (cpuSeconds() - start) * 100000.0 / window.measureMs);
            std::fflush(stdout);
            phases.erase(phases.begin());
            runPhases(std::move(phases), window);
        });
    });
}

QMap<QString, double> childFigures(const QStringList &arguments,
                                   const std::function<void(QProcessEnvironment &)> &environment,
                                   int timeoutMs) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (environment)
        environment(env);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QMap<QString, double> figures;
    // The timeout must cover every phase: at the default 32 s each, five take 160 s and fit in 180
    // s, six do not.
    if (!child.waitForFinished(timeoutMs) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        return figures;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        // In "cpu-idle 2.000" the space is at 8, giving "idle" and 2.0; a phase name therefore
        // cannot contain a space.
        const qsizetype space = line.indexOf(' ');
        if (line.startsWith("cpu-") && space > 4)
            figures.insert(QString::fromLatin1(line.mid(4, space - 4)), line.mid(space + 1).toDouble());
    }
    return figures;
}

void softwareRenderer(QProcessEnvironment &environment) {
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
}

} // namespace bench
