#pragma once

#include "core/log/debug_log.h"

#include <QStringList>

// The debug log's messages under `tag`, oldest first.
inline QStringList logLines(const QString &tag) {
    QStringList out;
    // The log keeps the newest entry first.
    const QList<LogEntry> entries = DebugLog::instance().entries();
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->tag == tag)
            out << it->message;
    }
    return out;
}
