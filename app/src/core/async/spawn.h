#pragma once

#include "core/log/debug_log.h"

#include <QString>

#include <QCoroTask>

namespace detail {
template <typename T> QCoro::Task<> spawnRunner(QCoro::Task<T> task, QString tag) {
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        DebugLog::instance().error(tag, QStringLiteral("Tarea en segundo plano fallida"), e);
    } catch (...) {
        DebugLog::instance().error(tag, QStringLiteral("Tarea en segundo plano fallida"));
    }
}
} // namespace detail

// Starts a task that nobody awaits. QCoro drops an unobserved exception silently, so every
// fire-and-forget task goes through here and its failure reaches the debug log under `tag`.
template <typename T> void spawn(QCoro::Task<T> task, const QString &tag) {
    detail::spawnRunner(std::move(task), tag);
}
