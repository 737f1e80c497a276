#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class SpeedTestStatus { Idle, Testing, Completed, Error };
enum class SpeedTestPhase { Ping, Download, Upload };

// One finished run as it is kept across launches.
struct SpeedTestRecord {
    QDateTime timestamp; // local time of the run's end
    int pingMs = 0;
    double downloadMbps = 0.0;
    double uploadMbps = 0.0;

    QJsonObject toJson() const;
    // "time|ping|down|up": ISO local time with milliseconds and no zone, the ping as an integer,
    // each rate in its shortest exact form with at least one decimal ("12.0", "87.35").
    QString toStored() const;
    // Anything but exactly four valid fields gives nothing.
    static std::optional<SpeedTestRecord> fromStored(const QString &text);

    bool operator==(const SpeedTestRecord &) const = default;
};

struct SpeedTestState {
    SpeedTestStatus status = SpeedTestStatus::Idle;
    SpeedTestPhase phase = SpeedTestPhase::Ping;
    std::optional<int> pingMs;
    std::optional<double> downloadMbps;
    std::optional<double> uploadMbps;
    double progress = 0.0;
    std::optional<QString> errorMessage;
    QList<SpeedTestRecord> history; // newest first, at most kHistoryLimit

    static constexpr int kHistoryLimit = 5;

    // The figure of the current phase: the ping as a whole number, a rate with one decimal, or
    // "--" when that figure is not there yet.
    QString currentDisplayValue() const;
    // All three figures of a completed run.
    bool hasCompleteResult() const {
        return status == SpeedTestStatus::Completed && pingMs && downloadMbps && uploadMbps;
    }
};

namespace SpeedTestMath {
// Mean of the latency samples without the smallest and the largest once there are more than two,
// fraction dropped; nothing without samples.
std::optional<int> trimmedMeanMs(QList<int> samples);
// Megabits per second over whole elapsed milliseconds, rounded to two decimals; 0 ms gives 0.0.
double mbps(qint64 bytes, qint64 elapsedMs);
// The shortest decimal text that reads back to `value`, with at least one decimal.
QString shortestDecimal(double value);
// Error texts shown to the person are cut at 80 characters with "..." after.
QString shortError(const QString &text);
} // namespace SpeedTestMath
