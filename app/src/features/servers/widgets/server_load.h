#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// How a server's mean load (percent) is drawn: a colour by level, the bar's filled fraction and
// the spoken label of the dot.
//
//   level   load          colour
//   Low     below 40      green 0xFF00D99E   "Carga baja"
//   Medium  40 to < 70    amber 0xFFFFA502   "Carga media"
//   High    70 and above  orange 0xFFFF9800  "Carga alta"
class ServerLoad : public QObject {
    Q_OBJECT

public:
    enum class Level { Low, Medium, High };
    Q_ENUM(Level)

    static constexpr double kMediumFrom = 40;
    static constexpr double kHighFrom = 70;

    using QObject::QObject;

    static Level levelOf(double load);
    static QColor colorOf(double load);
    // The bar's filled share of its width, 0 to 1.
    static double fractionOf(double load);
    // "Carga media (55%)": the level and the load cut to a whole number.
    static QString labelOf(double load);

    Q_INVOKABLE Level level(double load) const { return levelOf(load); }
    Q_INVOKABLE QColor color(double load) const { return colorOf(load); }
    Q_INVOKABLE double fraction(double load) const { return fractionOf(load); }
    Q_INVOKABLE QString label(double load) const { return labelOf(load); }
};
