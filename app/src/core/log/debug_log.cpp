/*
 * Keeps recent diagnostic entries in memory and echoes each one to standard output. The error()
 * and api() variants only shape their arguments and pass them to log(), which alone adds entries
 * and drops the oldest beyond the capacity.
 */
#include "core/log/debug_log.h"

#include <cstdio>

QString LogEntry::timeStr() const {
    return time.time().toString(QStringLiteral("HH:mm:ss"));
}

DebugLog &DebugLog::instance() {
    static DebugLog log;
    return log;
}

void DebugLog::log(const QString &tag, const QString &message, std::optional<QString> details) {
    QString line = QStringLiteral("[Qorvane.") + tag + QStringLiteral("] ") + message;
    if (details)
        line += QStringLiteral(" | ") + *details;
    // The output line is built before this because details is moved into the entry here. Adding at
    // the front keeps the newest first, so pop_back() removes the oldest.
    m_entries.push_front(LogEntry{QDateTime::currentDateTime(), tag, message, std::move(details)});
    if (m_entries.size() > kCapacity)
        m_entries.pop_back();
    line += QLatin1Char('\n');
    // Plain stdout, not qDebug: the line format is ours and must not gain Qt's decorations.
    std::fputs(line.toUtf8().constData(), stdout);
    // Flushed per line, so the output is not held in a buffer if the process ends abruptly.
    std::fflush(stdout);
}

void DebugLog::error(const QString &tag, const QString &message) {
    log(tag, message);
}

void DebugLog::error(const QString &tag, const QString &message, const std::exception &error) {
    log(tag, message, describe(error));
}

void DebugLog::error(const QString &tag, const QString &message, const QString &errorText) {
    log(tag, message, errorText);
}

void DebugLog::api(const QString &method, const QString &path, std::optional<int> status,
                   std::optional<QString> summary) {
    // A call without a status is logged as null, for example "GET /path → null".
    const QString code = status ? QString::number(*status) : QStringLiteral("null");
    log(QStringLiteral("API"), method + QLatin1Char(' ') + path + QStringLiteral(" → ") + code,
        std::move(summary));
}

QList<LogEntry> DebugLog::entries() const {
    return QList<LogEntry>(m_entries.begin(), m_entries.end());
}

void DebugLog::clear() {
    m_entries.clear();
}

QString DebugLog::describe(const std::exception &error) {
    // DescribedError is unrelated to std::exception, so this cross-cast succeeds only for an
    // object that publicly derives from both.
    if (const auto *described = dynamic_cast<const DescribedError *>(&error))
        return described->describe();
    return QString::fromUtf8(error.what());
}
