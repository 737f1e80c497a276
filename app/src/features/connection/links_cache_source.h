#pragma once

#include "features/connection/connection_services.h"
#include "features/connection/links_cache.h"

class AppScope;

// The connection notifier's links: one LinksCache (owned here, one per notifier) fed by the
// scope's data client and storage service; a provider that fails counts as absent.
class LinksCacheSource : public LinksSource {
public:
    LinksCacheSource(Clock &clock, LinksCache::ApiGetter getApi, LinksCache::StorageGetter getStorage)
        : m_cache(clock), m_getApi(std::move(getApi)), m_getStorage(std::move(getStorage)) {}
    // A source of its own for the notifier (not shared through the scope).
    static std::unique_ptr<LinksCacheSource> create(AppScope &scope);

    QCoro::Task<VpnLinks> getLinks(QString serverId) override;
    void clear() override { m_cache.clear(); }

private:
    LinksCache m_cache;
    LinksCache::ApiGetter m_getApi;
    LinksCache::StorageGetter m_getStorage;
};
