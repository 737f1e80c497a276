#pragma once

#include "core/async/clock.h"
#include "features/servers/providers/servers_backend.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <stdexcept>

// The catalogue's outside services played by the test: a scripted backend list (optionally late,
// or failing), per-host latency, and the stored copy.
class FakeServersBackend : public ServersBackend {
public:
    explicit FakeServersBackend(Clock &clock) : m_clock(clock) {}

    QCoro::Task<QCborArray> fetchServers() override {
        ++fetches;
        if (fetchDelay.count() > 0)
            co_await m_clock.sleepFor(fetchDelay);
        if (fetchFails)
            throw std::runtime_error("backend down");
        co_return QCborArray::fromJsonArray(servers);
    }
    // The answer is taken before the wait, so a late answer needs nothing of this object (as a real
    // probe, whose socket lives in its own frame).
    QCoro::Task<std::optional<int>> measureLatency(QString host, int) override {
        ++latencyProbes;
        const auto it = latency.constFind(host);
        const std::optional<int> answer = it == latency.constEnd() ? std::nullopt : std::optional<int>(*it);
        if (latencyDelay.count() > 0)
            co_await m_clock.sleepFor(latencyDelay);
        co_return answer;
    }
    QCoro::Task<std::optional<QList<QCborMap>>> cachedServers() override {
        if (!stored)
            co_return std::nullopt;
        QList<QCborMap> records;
        for (const QJsonObject &o : *stored)
            records.append(QCborMap::fromJsonObject(o));
        co_return records;
    }
    QCoro::Task<> cacheServers(QList<QCborMap> records) override {
        stored = QList<QJsonObject>();
        for (const QCborMap &r : records)
            stored->append(r.toJsonObject());
        ++cacheWrites;
        co_return;
    }

    QJsonArray servers;
    bool fetchFails = false;
    std::chrono::milliseconds fetchDelay{0};
    std::chrono::milliseconds latencyDelay{0};
    QHash<QString, int> latency;
    std::optional<QList<QJsonObject>> stored;
    int fetches = 0;
    int latencyProbes = 0;
    int cacheWrites = 0;

private:
    Clock &m_clock;
};
