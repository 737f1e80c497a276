#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>

// The geometry and colours of the statistics page's charts: the daily bars (axis, width, colour,
// which bars carry a date), the forecast's level and the ring of server shares.
//
// QML: the singleton `UsageChart`.
class UsageChart : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxServers = 6;

    // The largest value; 0 for none.
    static double peak(const QList<double> &values);
    // The same for QML's lists of numbers.
    Q_INVOKABLE static double peakOf(const QVariantList &values);
    // Top of the value axis: peak × 1.3 from a peak of 0.1 up, else 1.
    Q_INVOKABLE static double axisMax(double peak);
    // 12 below 15 bars, else 6.
    Q_INVOKABLE static int barWidth(int count);
    // Every bar up to 7, every 2nd up to 14, else every 7th.
    Q_INVOKABLE static int labelStep(int count);
    Q_INVOKABLE static bool showsLabel(int index, int count) { return index % labelStep(count) == 0; }
    // Red above 0.8 of the peak, orange above 0.5, else green; green for a peak of 0.
    Q_INVOKABLE static QColor barColor(double value, double peak);
    // The value marks of the axis, from 0 to `top`, in one-decimal steps that read well.
    static QList<double> axisMarks(double top);
    Q_INVOKABLE static QVariantList axisMarksOf(double top);
    // Red from 90 %, orange from 80 %, else green.
    Q_INVOKABLE static QColor forecastColor(double usedPercent);
    // "warning", "info" or "insights" (the icon of the level).
    Q_INVOKABLE static QString forecastIcon(double usedPercent);
    // "34%" for 33.6.
    Q_INVOKABLE static QString percentText(double percentage);
    Q_INVOKABLE static QColor ringColor(int index);
    // The sections of the ring for the first six shares: {start, sweep} in degrees, clockwise from
    // the top, in proportion to the shares. Shares that add up to nothing (or are negative) give
    // no sections: an empty ring.
    static QVariantList ringSections(const QList<double> &percentages);
    Q_INVOKABLE static QVariantList ringSectionsOf(const QVariantList &percentages);
};
