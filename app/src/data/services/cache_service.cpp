/*
 * Keeps the server list in the preference store as one JSON text, with the time of saving under a
 * second key. Writing awaits the store; reading is synchronous and rebuilds the records from the
 * text. A stored text that cannot be read in full counts as no cache.
 */
#include "data/services/cache_service.h"

#include "core/async/clock.h"
#include "core/json/strict_json.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"

#include <QCborArray>

CacheService::CacheService(PreferenceStore &preferences, Clock &clock)
    : m_preferences(preferences), m_clock(clock) {}

std::unique_ptr<CacheService> CacheService::provide(AppScope &scope) {
    return std::make_unique<CacheService>(scope.get<PreferenceStore>(), scope.clock());
}

QCoro::Task<bool> CacheService::cacheServers(QList<QCborMap> records) {
    QCborArray list;
    for (const QCborMap &record : records)
        list.append(record);
    const QString text = QString::fromUtf8(StrictJson::serialize(list));
    // Both writes are attempted even if the first fails, and the result is true only when both
    // succeed. The list goes first, so the time is not renewed before the list write has finished.
    const bool listSaved = co_await m_preferences.set(Prefs::cacheServers, text);
    const bool timeSaved =
        co_await m_preferences.set(Prefs::cacheServersTs, m_clock.wallNow().toMSecsSinceEpoch());
    co_return listSaved &&timeSaved;
}

std::optional<QList<QCborMap>> CacheService::getCachedServers() const {
    const std::optional<QString> text = m_preferences.get(Prefs::cacheServers);
    // nullopt means nothing usable is stored. A saved empty list is "[]", which gives an empty
    // list instead, so callers can tell the two apart.
    if (!text || text->isEmpty())
        return std::nullopt;
    const std::optional<QCborValue> document = StrictJson::parse(text->toUtf8());
    if (!document || !document->isArray())
        return std::nullopt;
    QList<QCborMap> records;
    const QCborArray list = document->toArray();
    records.reserve(list.size());
    for (const QCborValue &item : list) {
        // One element that is not an object discards the whole list: [{"id":1},5] gives nullopt,
        // not a single record, so a caller never gets a shortened catalogue.
        if (!item.isMap())
            return std::nullopt;
        records.append(item.toMap());
    }
    return records;
}
