#pragma once

// Process CPU over a measured window, for the benchmarks that quote a page's cost beside an idle
// baseline. Each figure comes from a fresh process: the bench starts itself again (childFigures),
// the child shows its page, runs its phases (runPhases) and prints one line per phase,
// "cpu-<name> <percent of one core>", which the parent reads back.
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace bench {

// User and system CPU time of this process (every thread), in seconds.
double cpuSeconds();

struct Phase {
    const char *name;
    // Puts the window in the phase's state (shown, minimised, hidden…) before it settles.
    std::function<void()> prepare;
};

struct CpuWindow {
    int settleMs = 2000;
    int measureMs = 30000;
};

// Runs the phases one after the other from the event loop: each prepares the window, waits
// `window.settleMs`, then prints the CPU used over `window.measureMs` as "cpu-<name> <percent>".
// Quits the application after the last one.
void runPhases(std::vector<Phase> phases, CpuWindow window);

// Runs this program again with `arguments` and the environment `environment` changed, waits at
// most `timeoutMs`, and returns the figures it printed by phase name; empty when the run failed.
QMap<QString, double> childFigures(const QStringList &arguments,
                                   const std::function<void(QProcessEnvironment &)> &environment = {},
                                   int timeoutMs = 180000);

// The environment change that picks Qt Quick's software renderer.
void softwareRenderer(QProcessEnvironment &environment);

} // namespace bench
