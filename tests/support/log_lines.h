#pragma once

#include "core/log/debug_log.h"

#include <QStringList>

#include <algorithm>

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

// Whether the log holds an entry whose message is exactly `message`.
inline bool logged(const QString &message) {
    const QList<LogEntry> entries = DebugLog::instance().entries();
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&](const LogEntry &e) { return e.message == message; });
}

// Whether any entry's message or details contain `text`: how tests prove a secret stays out.
inline bool logMentions(const QString &text) {
    const QList<LogEntry> entries = DebugLog::instance().entries();
    return std::any_of(entries.cbegin(), entries.cend(), [&](const LogEntry &e) {
        return e.message.contains(text) || e.details.value_or(QString()).contains(text);
    });
}
