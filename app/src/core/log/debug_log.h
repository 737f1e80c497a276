#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <deque>
#include <exception>
#include <optional>

// One kept line of the process-wide diagnostic log.
struct LogEntry {
    QDateTime time;
    QString tag;
    QString message;
    std::optional<QString> details;

    // Local time as HH:mm:ss, 24-hour clock.
    QString timeStr() const;
};

// The newest 200 diagnostic lines, each echoed to standard output as it is written.
// Never hand it a token, cookie, password, link, key, credential identifier or a URL with its query.
class DebugLog {
public:
    static constexpr int kCapacity = 200;

    static DebugLog &instance();

    void log(const QString &tag, const QString &message, std::optional<QString> details = std::nullopt);
    void error(const QString &tag, const QString &message);
    void error(const QString &tag, const QString &message, const std::exception &error);
    void error(const QString &tag, const QString &message, const QString &errorText);
    void api(const QString &method, const QString &path, std::optional<int> status,
             std::optional<QString> summary = std::nullopt);

    // A copy, newest first; later writes do not change it.
    QList<LogEntry> entries() const;
    void clear();

    // The text form an error is logged with: our own errors describe themselves, others give what().
    static QString describe(const std::exception &error);

private:
    DebugLog() = default;
    std::deque<LogEntry> m_entries;
};

// Implemented by the app's own exception types so that logs and callers get their text form.
class DescribedError {
public:
    virtual ~DescribedError() = default;
    virtual QString describe() const = 0;
};
