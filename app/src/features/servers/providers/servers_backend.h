#pragma once

#include <QCborArray>
#include <QCborMap>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;

// What the catalogue reads and writes outside itself: the backend's list (data client), each
// server's latency (the IP lookup's cached probe) and the stored copy of the list (cache service).
// Tests replace it with a fake.
class ServersBackend {
public:
    virtual ~ServersBackend() = default;

    // The backend's entries as they came; fails with the data client's failure.
    virtual QCoro::Task<QCborArray> fetchServers() = 0;
    // Connect time in whole milliseconds, or nothing; never fails.
    virtual QCoro::Task<std::optional<int>> measureLatency(QString host, int port) = 0;

    // The stored copy: nothing when absent, empty text or unreadable; never fails.
    virtual QCoro::Task<std::optional<QList<QCborMap>>> cachedServers() = 0;
    virtual QCoro::Task<> cacheServers(QList<QCborMap> records) = 0;

    // Ends when this backend is destroyed (with the scope that owns it, at the end of a run). Work
    // that resumes later, such as a latency probe answering after its limit, reads it before it
    // touches the backend or anything the same scope owned.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

    static std::unique_ptr<ServersBackend> provide(AppScope &scope);

private:
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};
