#pragma once

#include "shared/models/server_model.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The picks at the top of the servers tab, from the servers it shows:
//   best       among the measured servers the lowest pingMs * 0.6 + mean load * 0.4, else the
//              least loaded of all
//   fastest    the lowest latency, when measured servers exist and it is not the best already
//   lowestLoad always: the least loaded server not shown yet, else the least loaded of all
//   closest    the lowest latency not shown yet, when there is one
// Equal keys keep the input's order (the first of them wins).
struct RecommendedPicks {
    enum class Kind { Fastest, LowestLoad, Closest };
    struct Card {
        Kind kind;
        ServerModel server;
    };
    std::optional<ServerModel> best;
    QList<Card> cards;

    static RecommendedPicks pick(const QList<ServerModel> &servers);
    // The same over servers held elsewhere (no copy of the list).
    static RecommendedPicks pick(const QList<const ServerModel *> &servers);

    static double meanLoad(const ServerModel &s) { return (s.cpuLoad + s.ramLoad) / 2; }
    static double score(const ServerModel &s) { return *s.pingMs * 0.6 + meanLoad(s) * 0.4; }
    // The string-table key and the emoji of a card.
    static QString labelKey(Kind kind);
    static QString emoji(Kind kind);
    // "40ms · 56%", "Low load" (lowLoadText) below 30 %; the latency part only when measured.
    static QString subtitle(const ServerModel &s, const QString &lowLoadText);
    // Small cards: latency green below 50, orange to 149, neutral (invalid) from 150 or absent;
    // load green below 50, light orange below 75, else orange.
    static QColor latencyColor(std::optional<int> pingMs);
    static QColor loadColor(double load);

    static constexpr double kLowLoadBelow = 30;
};
