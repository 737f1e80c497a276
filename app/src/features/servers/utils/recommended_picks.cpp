/*
 * Chooses the servers featured at the top of the tab and formats their text and colours. The
 * pointer overload of pick settles best first, then fills cards in a fixed order, recording ids in
 * a set so that later choices can skip them. firstLowest does the searching; keys that read a
 * latency run only over servers that have one.
 */
#include "features/servers/utils/recommended_picks.h"

#include <QSet>

#include <cmath>

namespace {

// The first element with the lowest key among those `allowed`, or null.
template <typename Key, typename Allowed>
const ServerModel *firstLowest(const QList<const ServerModel *> &list, Key key, Allowed allowed) {
    const ServerModel *found = nullptr;
    for (const ServerModel *s : list)
        if (allowed(*s) && (!found || key(*s) < key(*found)))
            found = s;
    return found;
}

} // namespace

RecommendedPicks RecommendedPicks::pick(const QList<ServerModel> &servers) {
    // These pointers refer into servers and are needed only until the other overload returns,
    // because it copies the chosen models into the result.
    QList<const ServerModel *> all;
    all.reserve(servers.size());
    for (const ServerModel &s : servers)
        all.append(&s);
    return pick(all);
}

RecommendedPicks RecommendedPicks::pick(const QList<const ServerModel *> &all) {
    RecommendedPicks picks;
    if (all.isEmpty())
        return picks;
    // score and byPing dereference pingMs, so they may be applied only to this filtered list.
    QList<const ServerModel *> pinged;
    for (const ServerModel *s : all)
        if (s->pingMs)
            pinged.append(s);
    const auto any = [](const ServerModel &) { return true; };
    const auto byPing = [](const ServerModel &s) { return *s.pingMs; };
    QSet<QString> used;
    // Captures used by reference, so ids inserted later are excluded as well.
    const auto unused = [&used](const ServerModel &s) { return !used.contains(s.id); };

    // For example, 40 ms at 50 % load scores 24 + 20 = 44 and beats 20 ms at 90 % load, which
    // scores 12 + 36 = 48 and then becomes the fastest card.
    const ServerModel *best =
        pinged.isEmpty() ? firstLowest(all, meanLoad, any) : firstLowest(pinged, score, any);
    picks.best = *best;
    used.insert(best->id);

    if (!pinged.isEmpty()) {
        const ServerModel *fastest = firstLowest(pinged, byPing, any);
        if (!used.contains(fastest->id)) {
            picks.cards.append({Kind::Fastest, *fastest});
            used.insert(fastest->id);
        }
    }
    const ServerModel *lightest = firstLowest(all, meanLoad, unused);
    // With a single server, best has already taken its id, so this card repeats that server.
    if (!lightest)
        lightest = firstLowest(all, meanLoad, any);
    picks.cards.append({Kind::LowestLoad, *lightest});
    used.insert(lightest->id);

    if (!pinged.isEmpty()) {
        if (const ServerModel *closest = firstLowest(pinged, byPing, unused))
            picks.cards.append({Kind::Closest, *closest});
    }
    return picks;
}

QString RecommendedPicks::labelKey(Kind kind) {
    switch (kind) {
    case Kind::Fastest:
        return QStringLiteral("fastest");
    case Kind::LowestLoad:
        return QStringLiteral("lowestLoad");
    case Kind::Closest:
        return QStringLiteral("closest");
    }
    return {};
}

QString RecommendedPicks::emoji(Kind kind) {
    switch (kind) {
    case Kind::Fastest:
        return QStringLiteral("⚡");
    case Kind::LowestLoad:
        return QStringLiteral("📊");
    case Kind::Closest:
        return QStringLiteral("📍");
    }
    return {};
}

QString RecommendedPicks::subtitle(const ServerModel &s, const QString &lowLoadText) {
    QStringList parts;
    if (s.pingMs)
        parts << QString::number(*s.pingMs) + QStringLiteral("ms");
    const double load = meanLoad(s);
    // Truncated first because formatting with no decimals would round: 56.9 shows as 56%, not 57%.
    parts << (load < kLowLoadBelow ? lowLoadText
                                   : QString::number(std::trunc(load), 'f', 0) + QLatin1Char('%'));
    return parts.join(QStringLiteral(" · "));
}

QColor RecommendedPicks::latencyColor(std::optional<int> pingMs) {
    if (!pingMs || *pingMs >= 150)
        return QColor();
    return *pingMs < 50 ? QColor(0xFF00E676) : QColor(0xFFFF9800);
}

QColor RecommendedPicks::loadColor(double load) {
    if (load < 50)
        return QColor(0xFF00E676);
    return load < 75 ? QColor(0xFFFFB74D) : QColor(0xFFFF9800);
}
