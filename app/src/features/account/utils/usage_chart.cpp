/*
 * Computes the numbers and colours from which the statistics charts are drawn, without keeping any
 * state. For the bars, the peak of the values feeds both the axis top and each bar's colour, and
 * the axis top in turn feeds the marks. For the ring, shares are turned into consecutive angles.
 * The variants ending in "Of" convert QML lists and then use the same calculations.
 */
#include "features/account/utils/usage_chart.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

double UsageChart::peak(const QList<double> &values) {
    // Starting from 0 makes an empty list, or one with only negative values, give 0.
    double top = 0;
    for (double v : values)
        top = std::max(top, v);
    return top;
}

double UsageChart::axisMax(double peak) {
    // The factor leaves room above the highest bar: a peak of 10 gives an axis up to 13. The fixed
    // 1.0 keeps the axis from collapsing when there is next to no traffic.
    return peak >= 0.1 ? peak * 1.3 : 1.0;
}

int UsageChart::barWidth(int count) {
    return count < 15 ? 12 : 6;
}

int UsageChart::labelStep(int count) {
    if (count <= 7)
        return 1;
    return count <= 14 ? 2 : 7;
}

QColor UsageChart::barColor(double value, double peak) {
    const double ratio = peak > 0 ? value / peak : 0;
    if (ratio > 0.8)
        return QColor(0xFF, 0x44, 0x44);
    if (ratio > 0.5)
        return QColor(0xFF, 0x98, 0x00);
    return QColor(0x00, 0xE6, 0x76);
}

QList<double> UsageChart::axisMarks(double top) {
    QList<double> marks;
    // Written as a negation so that NaN is turned away too, before the logarithm below.
    if (!(top > 0))
        return marks;
    // About four intervals, each a round one-decimal figure (0.1, 0.2, 0.5, 1, 2, 5 ...).
    const double raw = top / 4;
    // The power of ten at or below the raw step. For a top of 13, raw is 3.25 and magnitude 1; the
    // factors 1 and 2 are too small, 5 fits, and the marks are 0, 5 and 10.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= raw)
            break;
    }
    // Marks are rounded to one decimal, so a finer step would repeat figures: a top of 0.13 would
    // get a step of 0.05, and gets 0.1 instead.
    step = std::max(step, 0.1);
    // The small tolerance keeps a last mark that equals the top when repeated addition has drifted
    // slightly above it.
    for (double v = 0; v <= top + 1e-9; v += step)
        marks.append(std::round(v * 10) / 10);
    return marks;
}

QColor UsageChart::forecastColor(double usedPercent) {
    // These limits match those in forecastIcon(); change them together, or colour and icon will
    // disagree.
    if (usedPercent >= 90)
        return QColor(0xFF, 0x44, 0x44);
    if (usedPercent >= 80)
        return QColor(0xFF, 0x98, 0x00);
    return QColor(0x00, 0xE6, 0x76);
}

QString UsageChart::forecastIcon(double usedPercent) {
    if (usedPercent >= 90)
        return QStringLiteral("warning");
    if (usedPercent >= 80)
        return QStringLiteral("info");
    return QStringLiteral("insights");
}

QString UsageChart::percentText(double percentage) {
    return QString::number(qRound64(percentage)) + QLatin1Char('%');
}

QColor UsageChart::ringColor(int index) {
    static const QRgb colours[kMaxServers] = {0xFF3B82F6, 0xFF8B5CF6, 0xFF00E676,
                                              0xFFFF9800, 0xFF10B981, 0xFFF59E0B};
    // The remainder of a negative number is negative in C++, so it is shifted and reduced again:
    // -1 gives 5, and 6 gives 0.
    return QColor::fromRgb(colours[((index % kMaxServers) + kMaxServers) % kMaxServers]);
}

QVariantList UsageChart::ringSections(const QList<double> &percentages) {
    const qsizetype shown = std::min<qsizetype>(percentages.size(), kMaxServers);
    double total = 0;
    for (qsizetype i = 0; i < shown; ++i)
        total += std::max(0.0, percentages[i]);
    QVariantList sections;
    if (!(total > 0))
        return sections;
    double start = 0;
    for (qsizetype i = 0; i < shown; ++i) {
        // Dividing by the total of the shown shares closes the circle even when they do not add up
        // to 100. Shares of 50, 30 and -10 total 80 and sweep 225, 135 and 0 degrees, the second
        // starting at 225.
        const double sweep = std::max(0.0, percentages[i]) / total * 360.0;
        sections.append(QVariantMap{{QStringLiteral("start"), start},
                                    {QStringLiteral("sweep"), sweep},
                                    {QStringLiteral("color"), ringColor(int(i))}});
        start += sweep;
    }
    return sections;
}

namespace {
QList<double> numbersOf(const QVariantList &values) {
    QList<double> numbers;
    numbers.reserve(values.size());
    // An entry that cannot be read as a number becomes 0 and keeps its place, so the positions,
    // and with them the ring colours, do not shift.
    for (const QVariant &v : values)
        numbers.append(v.toDouble());
    return numbers;
}
} // namespace

double UsageChart::peakOf(const QVariantList &values) {
    return peak(numbersOf(values));
}

QVariantList UsageChart::axisMarksOf(double top) {
    QVariantList marks;
    for (double v : axisMarks(top))
        marks.append(v);
    return marks;
}

QVariantList UsageChart::ringSectionsOf(const QVariantList &percentages) {
    return ringSections(numbersOf(percentages));
}
