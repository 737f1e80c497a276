/*
 * Turns run records into JSON or a compact stored line and back, picks the figure to display for
 * the current phase, and does the arithmetic behind the figures. The stored line is written by
 * toStored and checked field by field in fromStored, so a change to its layout has to be made in
 * both.
 */
#include "features/diagnostics/providers/speed_test_state.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>

QJsonObject SpeedTestRecord::toJson() const {
    return QJsonObject{{"timestamp", timestamp.toString(Qt::ISODateWithMs)},
                       {"pingMs", pingMs},
                       {"downloadMbps", downloadMbps},
                       {"uploadMbps", uploadMbps}};
}

QString SpeedTestRecord::toStored() const {
    // Local wall time without a zone designator, as the stored form has always been read.
    const QString time = timestamp.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // A ping of 23 with rates 87.35 and 12 is stored as the time followed by |23|87.35|12.0.
    return QStringList{time, QString::number(pingMs), SpeedTestMath::shortestDecimal(downloadMbps),
                       SpeedTestMath::shortestDecimal(uploadMbps)}
        .join(QLatin1Char('|'));
}

std::optional<SpeedTestRecord> SpeedTestRecord::fromStored(const QString &text) {
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() != 4)
        return std::nullopt;
    SpeedTestRecord r;
    // Text without a zone designator is read as local time, which matches what toStored writes.
    r.timestamp = QDateTime::fromString(parts[0], Qt::ISODateWithMs);
    if (!r.timestamp.isValid())
        return std::nullopt;
    bool okPing = false, okDown = false, okUp = false;
    r.pingMs = parts[1].toInt(&okPing);
    r.downloadMbps = parts[2].toDouble(&okDown);
    r.uploadMbps = parts[3].toDouble(&okUp);
    if (!okPing || !okDown || !okUp || !std::isfinite(r.downloadMbps) || !std::isfinite(r.uploadMbps))
        return std::nullopt;
    return r;
}

QString SpeedTestState::currentDisplayValue() const {
    // The phase stays at Upload after a completed run, so the upload rate remains on display.
    switch (phase) {
    case SpeedTestPhase::Ping:
        return pingMs ? QString::number(*pingMs) : QStringLiteral("--");
    case SpeedTestPhase::Download:
        return downloadMbps ? QString::number(*downloadMbps, 'f', 1) : QStringLiteral("--");
    case SpeedTestPhase::Upload:
        return uploadMbps ? QString::number(*uploadMbps, 'f', 1) : QStringLiteral("--");
    }
    return QStringLiteral("--");
}

namespace SpeedTestMath {

std::optional<int> trimmedMeanMs(QList<int> samples) {
    if (samples.isEmpty())
        return std::nullopt;
    std::sort(samples.begin(), samples.end());
    // Sorting has put the extremes at the ends: 20, 22, 25, 30, 90 loses 20 and 90, and 77 / 3
    // gives 25. One or two samples are all kept, so the divisor is never zero.
    if (samples.size() > 2) {
        samples.removeFirst();
        samples.removeLast();
    }
    const qint64 sum = std::accumulate(samples.begin(), samples.end(), qint64(0));
    return int(sum / samples.size());
}

double mbps(qint64 bytes, qint64 elapsedMs) {
    if (elapsedMs <= 0)
        return 0.0;
    // 10485760 bytes in 4000 ms are 83886080 bits in 4 s, or 20.97152, which the next line rounds
    // to 20.97.
    const double value = double(bytes) * 8.0 / (double(elapsedMs) / 1000.0) / 1e6;
    return QString::number(value, 'f', 2).toDouble();
}

QString shortestDecimal(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Very small or large values such as 1e-7 come out with an exponent; they are formatted again
    // in plain decimal notation.
    if (text.contains(QLatin1Char('e')))
        text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString shortError(const QString &text) {
    return text.size() > 80 ? text.left(80) + QStringLiteral("...") : text;
}

} // namespace SpeedTestMath
