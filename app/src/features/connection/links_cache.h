#pragma once

#include "core/async/clock.h"
#include "shared/models/vpn_links.h"

#include <QHash>
#include <QString>

#include <QCoroTask>

#include <functional>

class ApiService;
class StorageService;

// Each server's connection material for this device, kept five minutes so that a retry, a
// reconnection or a second connect to the same server does not ask the backend again.
// An entry belongs to the credential that fetched it: after a change of account the backend is
// asked afresh even within the five minutes.
class LinksCache {
public:
    static constexpr Clock::ms kFreshFor{5 * 60 * 1000};
    static constexpr auto kNoClientText = "No se pudo conectar al servidor. Verifica tu internet.";
    static constexpr auto kNoCredentialText =
        "No se encontro credencial VPN. Cierra sesion e inicia de nuevo.";

    // Getters that yield the data client and the storage service, or nullptr when their
    // providers failed.
    using ApiGetter = std::function<QCoro::Task<ApiService *>()>;
    using StorageGetter = std::function<QCoro::Task<StorageService *>()>;

    explicit LinksCache(Clock &clock) : m_clock(clock) {}

    // Fails with ConnectionFailure (no data client, no credential; texts for the user) or with
    // the data client's ApiException, unchanged. A failure stores nothing.
    QCoro::Task<VpnLinks> getLinks(ApiGetter getApi, StorageGetter getStorage, QString serverId);
    void clear() { m_entries.clear(); }
    int size() const { return int(m_entries.size()); }

private:
    struct CachedLinks {
        VpnLinks links;
        Clock::ms fetchedAt;
        QString credentialId;
    };
    static QCoro::Task<QString> credentialFrom(StorageService *storage);

    Clock &m_clock;
    QHash<QString, CachedLinks> m_entries;
};
