#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The servers of one country as both maps show them: grouped by the upper-cased country code,
// groups in order of first appearance, servers in list order.
struct CountryGroup {
    QString code; // upper-cased
    QStringList serverIds;
    QString firstCountry; // the `country` text of the group's first server
    double meanLoad = 0;  // mean of the servers' (cpuLoad + ramLoad) / 2
    bool anyHealthy = false;
    std::optional<int> bestPingMs; // the lowest measured latency, if any server has one

    int count() const { return int(serverIds.size()); }
};
