#pragma once

#include "core/async/manual_clock.h"
#include "support/test_support.h"

#include <stdexcept>

// Runs a task whose progress depends only on virtual time: jumps the clock from one due callback
// to the next until the task is done, then hands over its value (or rethrows its failure).
template <typename T> T driveOnClock(ManualClock &clock, QCoro::Task<T> task) {
    while (!task.isReady()) {
        if (!clock.advanceToNext())
            throw std::logic_error("the task waits for something other than the clock");
    }
    return runTask(std::move(task));
}
