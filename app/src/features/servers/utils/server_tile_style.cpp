/*
 * Maps a server's protocol, load, latency and row state to the labels, colours and sizes a row
 * draws. The functions keep no state: the QML wrappers pass a latency through pingOf, then hand
 * the optional to the bar, colour and text functions, which treat an absent value as not measured.
 */
#include "features/servers/utils/server_tile_style.h"

#include <algorithm>
#include <cmath>

ServerTileStyle::Chip ServerTileStyle::chipOf(const QString &protocol) {
    const QString key = protocol.toLower();
    if (key == QLatin1String("vless"))
        return {QStringLiteral("VLESS"), QColor(0xFF3B82F6)};
    if (key == QLatin1String("hysteria2"))
        return {QStringLiteral("H2"), QColor(0xFF10B981)};
    if (key == QLatin1String("cdn"))
        return {QStringLiteral("CDN"), QColor(0xFFF59E0B)};
    if (key == QLatin1String("wireguard"))
        return {QStringLiteral("WG"), QColor(0xFFEF4444)};
    // An invalid colour reaches QML as an empty variant through colorValue.
    return {protocol.toUpper(), QColor()};
}

QColor ServerTileStyle::loadColorOf(double load) {
    if (load < kLoadAmberFrom)
        return QColor(0xFF00E676);
    if (load < kLoadOrangeFrom)
        return QColor(0xFFFFB74D);
    return QColor(0xFFFF9800);
}

QString ServerTileStyle::loadTextOf(double load) {
    return QString::number(std::trunc(load), 'f', 0) + QLatin1Char('%');
}

double ServerTileStyle::loadFractionOf(double load) {
    // Loads outside 0 to 100 are pinned, so 130 fills the bar exactly.
    return std::clamp(load / 100.0, 0.0, 1.0);
}

int ServerTileStyle::litBarsOf(std::optional<int> pingMs) {
    if (!pingMs)
        return 0;
    // Each comparison adds 0 or 1: 40 ms gives 3, 70 ms gives 2 and 100 ms gives 1.
    return 1 + (*pingMs < kMediumBelowMs) + (*pingMs < kFastBelowMs);
}

QColor ServerTileStyle::pingColorOf(std::optional<int> pingMs) {
    if (!pingMs)
        return QColor();
    return *pingMs < kFastBelowMs ? QColor(0xFF00E676) : QColor(0xFFFF9800);
}

QString ServerTileStyle::pingTextOf(std::optional<int> pingMs) {
    return pingMs ? QString::number(*pingMs) + QStringLiteral("ms") : QStringLiteral("--");
}

ServerTileStyle::Decoration ServerTileStyle::decorationOf(bool selected, bool favorite) {
    if (selected)
        return Decoration::Selected;
    return favorite ? Decoration::Favorite : Decoration::Plain;
}

std::optional<int> ServerTileStyle::pingOf(const QVariant &value) {
    bool ok = false;
    const int ms = value.toInt(&ok);
    // A null variant can convert to 0 with ok still true, so it is rejected here rather than shown
    // as 0 ms.
    if (!value.isValid() || value.isNull() || !ok)
        return std::nullopt;
    return ms;
}
