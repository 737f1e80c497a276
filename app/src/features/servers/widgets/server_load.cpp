/*
 * Turns a server's load in percent into a level, and from that a colour and a label; the bar's
 * fraction comes from the number alone. Each function works from its argument only, so calls need
 * no order.
 */
#include "features/servers/widgets/server_load.h"

#include <algorithm>
#include <cmath>

ServerLoad::Level ServerLoad::levelOf(double load) {
    if (load < kMediumFrom)
        return Level::Low;
    if (load < kHighFrom)
        return Level::Medium;
    return Level::High;
}

QColor ServerLoad::colorOf(double load) {
    switch (levelOf(load)) {
    case Level::Low:
        return QColor::fromRgba(0xFF00D99E);
    case Level::Medium:
        return QColor::fromRgba(0xFFFFA502);
    case Level::High:
        break;
    }
    return QColor::fromRgba(0xFFFF9800);
}

double ServerLoad::fractionOf(double load) {
    // NaN is caught first because std::clamp would hand it back unchanged. Otherwise 55 gives 0.55
    // and 130 a full bar.
    if (std::isnan(load))
        return 0;
    return std::clamp(load / 100.0, 0.0, 1.0);
}

QString ServerLoad::labelOf(double load) {
    QString name;
    // The level comes from the uncut load, so 69.9 reads as "Carga media (69%)".
    switch (levelOf(load)) {
    case Level::Low:
        name = QStringLiteral("Carga baja");
        break;
    case Level::Medium:
        name = QStringLiteral("Carga media");
        break;
    case Level::High:
        name = QStringLiteral("Carga alta");
        break;
    }
    // Cut toward zero, as the figure is read out; an absurd value must not overflow the cast.
    const double whole = std::isfinite(load) ? std::trunc(std::clamp(load, -1e9, 1e9)) : 0;
    return name + QStringLiteral(" (") + QString::number(qint64(whole)) + QStringLiteral("%)");
}
