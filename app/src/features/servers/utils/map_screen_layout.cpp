/*
 * Turns country codes and groups of servers into the points, sizes, colours and Spanish texts of
 * the maps. It keeps no state beyond two constant tables, each built on first use. Lookups by code
 * rest on placeOf and the upper-cased keys of the place table, while placeCodeFor goes the other
 * way, from a country's text to its code. Positions are fractions of the map area and become
 * coordinates only when multiplied by its size.
 */
#include "features/servers/utils/map_screen_layout.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

const QHash<QString, MapScreenLayout::Place> &places() {
    using P = MapScreenLayout::Place;
    // One static table serves every call, so iterators taken from separate places() calls can be
    // compared with each other. ES at {0.44, 0.31} falls at (440, 155) on an area of 1000 by 500.
    static const QHash<QString, P> table{
        {QStringLiteral("ES"), P{QStringLiteral("España"), {0.44, 0.31}}},
        {QStringLiteral("MX"), P{QStringLiteral("México"), {0.15, 0.36}}},
        {QStringLiteral("RU"), P{QStringLiteral("Rusia"), {0.62, 0.18}}},
        {QStringLiteral("US"), P{QStringLiteral("EE.UU."), {0.18, 0.26}}},
        {QStringLiteral("DE"), P{QStringLiteral("Alemania"), {0.47, 0.24}}},
        {QStringLiteral("JP"), P{QStringLiteral("Japón"), {0.76, 0.27}}},
        {QStringLiteral("BR"), P{QStringLiteral("Brasil"), {0.26, 0.48}}},
        {QStringLiteral("IR"), P{QStringLiteral("Irán"), {0.6, 0.32}}},
        {QStringLiteral("NL"), P{QStringLiteral("Países Bajos"), {0.46, 0.22}}},
        {QStringLiteral("SE"), P{QStringLiteral("Suecia"), {0.47, 0.16}}},
        {QStringLiteral("FI"), P{QStringLiteral("Finlandia"), {0.49, 0.14}}},
        {QStringLiteral("FR"), P{QStringLiteral("Francia"), {0.45, 0.26}}},
        {QStringLiteral("GB"), P{QStringLiteral("Reino Unido"), {0.43, 0.21}}},
        {QStringLiteral("IT"), P{QStringLiteral("Italia"), {0.49, 0.3}}},
        {QStringLiteral("CA"), P{QStringLiteral("Canadá"), {0.19, 0.18}}},
        {QStringLiteral("AR"), P{QStringLiteral("Argentina"), {0.24, 0.62}}},
        {QStringLiteral("CL"), P{QStringLiteral("Chile"), {0.22, 0.6}}},
        {QStringLiteral("CO"), P{QStringLiteral("Colombia"), {0.21, 0.42}}},
        {QStringLiteral("IN"), P{QStringLiteral("India"), {0.65, 0.36}}},
        {QStringLiteral("SG"), P{QStringLiteral("Singapur"), {0.72, 0.42}}},
        {QStringLiteral("AU"), P{QStringLiteral("Australia"), {0.8, 0.58}}},
        {QStringLiteral("TR"), P{QStringLiteral("Turquía"), {0.53, 0.3}}},
        {QStringLiteral("UA"), P{QStringLiteral("Ucrania"), {0.52, 0.22}}},
        {QStringLiteral("PL"), P{QStringLiteral("Polonia"), {0.5, 0.22}}},
        {QStringLiteral("KR"), P{QStringLiteral("Corea del Sur"), {0.74, 0.28}}},
        {QStringLiteral("HK"), P{QStringLiteral("Hong Kong"), {0.73, 0.34}}},
        {QStringLiteral("TW"), P{QStringLiteral("Taiwán"), {0.74, 0.31}}},
        {QStringLiteral("AE"), P{QStringLiteral("Emiratos"), {0.58, 0.38}}},
        {QStringLiteral("SA"), P{QStringLiteral("Arabia Saudí"), {0.56, 0.38}}},
        {QStringLiteral("ZA"), P{QStringLiteral("Sudáfrica"), {0.51, 0.58}}},
        {QStringLiteral("CH"), P{QStringLiteral("Suiza"), {0.47, 0.26}}},
        {QStringLiteral("AT"), P{QStringLiteral("Austria"), {0.49, 0.26}}},
        {QStringLiteral("NO"), P{QStringLiteral("Noruega"), {0.47, 0.14}}},
    };
    return table;
}

// How lookup services name the placed countries, lower-cased: their English names and the
// long forms some of them use.
const QHash<QString, QString> &englishNames() {
    // Keys must be lower case, since placeCodeFor lower-cases its input and matches exactly. It
    // returns the code without checking it, so a code added here needs a row in places() as well.
    static const QHash<QString, QString> table = [] {
        const std::pair<const char *, const char *> rows[] = {
            {"spain", "ES"},
            {"mexico", "MX"},
            {"russia", "RU"},
            {"russian federation", "RU"},
            {"united states", "US"},
            {"united states of america", "US"},
            {"usa", "US"},
            {"germany", "DE"},
            {"japan", "JP"},
            {"brazil", "BR"},
            {"iran", "IR"},
            {"iran, islamic republic of", "IR"},
            {"netherlands", "NL"},
            {"the netherlands", "NL"},
            {"sweden", "SE"},
            {"finland", "FI"},
            {"france", "FR"},
            {"united kingdom", "GB"},
            {"united kingdom of great britain and northern ireland", "GB"},
            {"great britain", "GB"},
            {"italy", "IT"},
            {"canada", "CA"},
            {"argentina", "AR"},
            {"chile", "CL"},
            {"colombia", "CO"},
            {"india", "IN"},
            {"singapore", "SG"},
            {"australia", "AU"},
            {"turkey", "TR"},
            {"türkiye", "TR"},
            {"ukraine", "UA"},
            {"poland", "PL"},
            {"south korea", "KR"},
            {"korea, republic of", "KR"},
            {"republic of korea", "KR"},
            {"hong kong", "HK"},
            {"taiwan", "TW"},
            {"united arab emirates", "AE"},
            {"saudi arabia", "SA"},
            {"south africa", "ZA"},
            {"switzerland", "CH"},
            {"austria", "AT"},
            {"norway", "NO"},
        };
        QHash<QString, QString> byName;
        // Names are decoded as UTF-8 because "türkiye" is not plain ASCII.
        for (const auto &[name, code] : rows)
            byName.insert(QString::fromUtf8(name), QString::fromLatin1(code));
        return byName;
    }();
    return table;
}

int extra(int servers) {
    // Growth stops at five servers: 1 gives 0, 3 gives 2, and 5 or more give 4. The lower bound
    // keeps a count of 0 from shrinking the dot.
    return std::clamp(servers - 1, 0, 4);
}

} // namespace

std::optional<MapScreenLayout::Place> MapScreenLayout::placeOf(const QString &codeUpper) {
    // The match is exact, so a lower-case code finds nothing; nameOf upper-cases its argument
    // first for this reason.
    const auto it = places().constFind(codeUpper);
    if (it == places().constEnd())
        return std::nullopt;
    return *it;
}

QString MapScreenLayout::nameOf(const QString &code, const QString &fallback) {
    const auto place = placeOf(code.toUpper());
    return place ? place->name : fallback;
}

double MapScreenLayout::dotRadius(int servers, bool selected) {
    // One unselected server gives 8, three selected give 8 + 4 + 2 = 14, and the largest possible
    // radius is 18.
    return 8 + 2 * extra(servers) + (selected ? 2 : 0);
}

double MapScreenLayout::hitRadius(int servers) {
    // Far wider than the drawn dot, so that a small one can still be tapped: 38 for one server, 43
    // for three, 48 from five on.
    return extra(servers) * 2.5 + 10 + 28;
}

QColor MapScreenLayout::dotColor(const CountryGroup &group) {
    // Health is decided before load, so a group with no healthy server is grey however idle it is.
    // A mean load of exactly 50 already counts as orange.
    if (!group.anyHealthy)
        return QColor(0xFF9E9E9E);
    return group.meanLoad < 50 ? QColor(0xFF00E676) : QColor(0xFFFF9800);
}

std::optional<QString> MapScreenLayout::hitTest(QPointF tap, QSizeF area, const QList<CountryGroup> &groups) {
    std::optional<QString> hit;
    double best = std::numeric_limits<double>::infinity();
    for (const CountryGroup &group : groups) {
        const auto place = placeOf(group.code);
        if (!place)
            continue;
        const QPointF at(place->position.x() * area.width(), place->position.y() * area.height());
        const double d = std::hypot(tap.x() - at.x(), tap.y() - at.y());
        // Neighbouring circles overlap, so the nearest centre wins, not the first one hit. On 1000
        // by 500, a tap at (462, 111) is about 2 from NL and 12 from DE, both within reach, and NL
        // is returned. At equal distance the earlier group stays.
        if (d < hitRadius(group.count()) && d < best) {
            best = d;
            hit = group.code;
        }
    }
    return hit;
}

QString MapScreenLayout::afterTap(const std::optional<QString> &hit, const QString &open) {
    const QString next = hit.value_or(QString());
    // An empty string means no country is open. Tapping the open country closes it, tapping
    // another switches to that one, and a miss closes whatever was open.
    return next == open ? QString() : next;
}

QString MapScreenLayout::flagEmoji(const QString &code) {
    if (code.size() != 2)
        return {};
    QString flag;
    for (QChar c : code.toUpper()) {
        // The offset moves A to Z onto the Unicode regional indicator symbols: E is 69, and 69 +
        // 127397 is U+1F1EA. A pair of them is drawn as a flag. They lie beyond 16 bits, hence the
        // conversion from UCS-4.
        const char32_t point = c.unicode() + 127397;
        flag += QString::fromUcs4(&point, 1);
    }
    return flag;
}

QString MapScreenLayout::labelText(const QString &codeUpper) {
    // A country without a place is labelled with its code, which is passed as its own fallback.
    return flagEmoji(codeUpper) + QLatin1Char(' ') + nameOf(codeUpper, codeUpper);
}

QString MapScreenLayout::latencyText(std::optional<int> bestPingMs) {
    // The two leading spaces are part of the result, so 42 gives "  42ms"; an unmeasured group
    // adds nothing.
    return bestPingMs ? QStringLiteral("  %1ms").arg(*bestPingMs) : QString();
}

QPointF MapScreenLayout::controlPoint(QPointF from, QPointF to) {
    // Screen y grows downwards, so the smaller y is the higher end and subtracting lifts the curve
    // above both. From (100, 200) to (300, 120) the point is x = 200, y = 120 - kCurveLift.
    return {(from.x() + to.x()) / 2, std::min(from.y(), to.y()) - kCurveLift};
}

QString MapScreenLayout::placeCodeFor(const QString &country) {
    const QString text = country.simplified();
    // Two characters are read only as a code, never as a name: "es" gives ES, while "uk" gives
    // nothing because the table holds GB.
    if (text.size() == 2) {
        const QString code = text.toUpper();
        return places().contains(code) ? code : QString();
    }
    const QString name = text.toLower();
    if (const auto it = englishNames().constFind(name); it != englishNames().constEnd())
        return *it;
    // The Spanish display names are tried last, so "Alemania" gives DE here. Accents must match:
    // "México" is found in this loop, "Mexico" in the English table above.
    for (auto it = places().constBegin(); it != places().constEnd(); ++it)
        if (it->name.toLower() == name)
            return it.key();
    return {};
}

QString MapScreenLayout::serverCountText(int count) {
    // Only 1 takes the singular; 0 gives "0 servidores".
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("servidor")
                                                             : QStringLiteral("servidores"));
}
