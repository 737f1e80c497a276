/*
 * Builds a links source whose two getters look up the scope's services at each call and turn a
 * throwing provider into nullptr, which LinksCache then reports as a missing client or credential.
 */
#include "features/connection/links_cache_source.h"

#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "data/services/api_service.h"
#include "data/services/storage_service.h"

namespace {
// A provider that throws (e.g. the preference store was never loaded) yields nothing.
template <typename T> T *tryGet(AppScope &scope) {
    try {
        return &scope.get<T>();
    } catch (const std::exception &e) {
        DebugLog::instance().error(QStringLiteral("VPN"), QStringLiteral("Proveedor no disponible"), e);
        return nullptr;
    }
}
} // namespace

std::unique_ptr<LinksCacheSource> LinksCacheSource::create(AppScope &scope) {
    AppScope *s = &scope;
    // The getters hold a plain pointer, so the scope must outlive the source. Being coroutine
    // lambdas, they also need their closure alive while they run; LinksCache::getLinks takes them
    // by value for its whole run.
    return std::make_unique<LinksCacheSource>(
        scope.clock(), [s]() -> QCoro::Task<ApiService *> { co_return tryGet<ApiService>(*s); },
        [s]() -> QCoro::Task<StorageService *> { co_return tryGet<StorageService>(*s); });
}

QCoro::Task<VpnLinks> LinksCacheSource::getLinks(QString serverId) {
    co_return co_await m_cache.getLinks(m_getApi, m_getStorage, std::move(serverId));
}
