/*
 * Answers a request for a server's links from memory when the entry is fresh and was fetched under
 * the present credential; otherwise it asks the data client and stores the reply. The credential
 * is read before a stored entry is used, so even a cache hit awaits storage. A call that throws
 * leaves the map without a new entry.
 */
#include "features/connection/links_cache.h"

#include "core/log/debug_log.h"
#include "data/services/api_service.h"
#include "data/services/storage_service.h"
#include "features/connection/connection_failure.h"

#include <QCborMap>
#include <QStringList>

namespace {
const QString kTag = QStringLiteral("VPN");

// Tells presence, not content: an empty text under the key still gives "true", while a null gives
// "false".
QString present(const QCborMap &o, const char *key) {
    const QCborValue v = o.value(QLatin1String(key));
    return (v.isUndefined() || v.isNull()) ? QStringLiteral("false") : QStringLiteral("true");
}
} // namespace

QCoro::Task<QString> LinksCache::credentialFrom(StorageService *storage) {
    if (!storage)
        co_return QString();
    const std::optional<QString> credential = co_await storage->getCredentialId();
    co_return credential.value_or(QString());
}

QCoro::Task<VpnLinks> LinksCache::getLinks(ApiGetter getApi, StorageGetter getStorage, QString serverId) {
    std::optional<QString> credential;
    // With 300000 ms of freshness, an entry fetched at 1000 is still used at 300999 and fetched
    // again at 301000.
    if (auto it = m_entries.constFind(serverId);
        it != m_entries.constEnd() && m_clock.now() - it->fetchedAt < kFreshFor) {
        // Copied because clear() or another insert may run during the awaits below and invalidate
        // the iterator.
        const CachedLinks entry = *it;
        StorageService *storage = co_await getStorage();
        credential = co_await credentialFrom(storage);
        // Stored ids are never empty (an empty credential throws before the insert), so a missing
        // credential cannot match here.
        if (*credential == entry.credentialId) {
            DebugLog::instance().log(kTag, QStringLiteral("Usando links cacheados para ") + serverId);
            co_return entry.links;
        }
    }

    ApiService *api = co_await getApi();
    if (!api)
        throw ConnectionFailure(QString::fromUtf8(kNoClientText));
    // Already set when a fresh entry turned out to belong to another credential; storage is then
    // not read twice.
    if (!credential) {
        StorageService *storage = co_await getStorage();
        credential = co_await credentialFrom(storage);
    }
    if (credential->isEmpty()) {
        DebugLog::instance().error(kTag, QStringLiteral("No se encontro credencial VPN en almacenamiento"));
        throw ConnectionFailure(QString::fromUtf8(kNoCredentialText));
    }

    const QCborMap answer = co_await api->getDeviceLinks(*credential, serverId);
    QStringList keys;
    for (auto it = answer.begin(); it != answer.end(); ++it)
        keys.append(it.key().toString());
    DebugLog::instance().log(kTag, QStringLiteral("Links API response keys: [") +
                                       keys.join(QStringLiteral(", ")) + QLatin1Char(']'));
    DebugLog::instance().log(kTag, QStringLiteral("vlessLink present: ") + present(answer, "vlessLink") +
                                       QStringLiteral(", hysteria2Link: ") +
                                       present(answer, "hysteria2Link") + QStringLiteral(", vlessLinkCdn: ") +
                                       present(answer, "vlessLinkCdn") + QStringLiteral(", wgConfig: ") +
                                       present(answer, "wgConfig"));
    VpnLinks links = VpnLinks::fromJson(answer);
    // The time is taken after the reply, so freshness counts from arrival; an older entry for the
    // same server is replaced.
    m_entries.insert(serverId, CachedLinks{links, m_clock.now(), *credential});
    co_return links;
}
