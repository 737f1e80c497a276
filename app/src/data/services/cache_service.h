#pragma once

#include <QCborMap>
#include <QList>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class Clock;
class PreferenceStore;

// The stored copy of the server list: one JSON text of cached server records in the preference
// store, plus the time of the last store (written, read by nobody).
class CacheService {
public:
    CacheService(PreferenceStore &preferences, Clock &clock);
    static std::unique_ptr<CacheService> provide(AppScope &scope);

    // Writes the records, then the time in ms since the epoch; completes after both writes
    // (false when the store could not save one). The two writes are not atomic together.
    QCoro::Task<bool> cacheServers(QList<QCborMap> records);

    // The cached records, in list order. None when nothing usable is stored: absent or empty
    // text, text that is not JSON, a value that is not an array, or an element that is not an
    // object. Never fails. Numbers keep their integer or real kind.
    std::optional<QList<QCborMap>> getCachedServers() const;

private:
    PreferenceStore &m_preferences;
    Clock &m_clock;
};
