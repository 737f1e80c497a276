#pragma once

#include "core/async/clock.h"

#include <QHash>
#include <QString>

#include <optional>

// The live TCP times of the catalogue's servers, kept apart from the list's own pingMs.
//
//   idle      isPinging false; latencies from the last complete pass (empty before the first)
//   pinging   isPinging true; the previous latencies stay readable meanwhile
//
// A pass counts as fresh for kFreshFor after it completed.
class ServerPingState {
public:
    static constexpr std::chrono::milliseconds kFreshFor{std::chrono::seconds(30)};

    // Server id to whole milliseconds, or none for a server that did not answer.
    const QHash<QString, std::optional<int>> &latencies() const { return m_latencies; }
    bool isPinging() const { return m_isPinging; }
    std::optional<Clock::ms> lastPingTime() const { return m_lastPingTime; }

    bool isFresh(Clock::ms now, Clock::ms freshFor = kFreshFor) const {
        return m_lastPingTime && now - *m_lastPingTime < freshFor;
    }
    // None for an id that was never measured or whose server did not answer.
    std::optional<int> latencyFor(const QString &serverId) const { return m_latencies.value(serverId); }

    ServerPingState pinging() const {
        ServerPingState s = *this;
        s.m_isPinging = true;
        return s;
    }
    static ServerPingState measured(QHash<QString, std::optional<int>> latencies, Clock::ms at) {
        ServerPingState s;
        s.m_latencies = std::move(latencies);
        s.m_lastPingTime = at;
        return s;
    }

private:
    QHash<QString, std::optional<int>> m_latencies;
    bool m_isPinging = false;
    std::optional<Clock::ms> m_lastPingTime;
};
