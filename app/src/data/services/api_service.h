#pragma once

#include "core/async/clock.h"
#include "core/http/http_client.h"
#include "data/services/api_exception.h"

#include <QCborArray>
#include <QCborMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AppScope;
class CookieStore;
class StorageService;

// The data client: the server catalogue and a server's connection links from the backend.
// Request chain, in order: cookies (a private file in the app's data folder, from the first request
// on; session cookies only in memory), the stored session (cookie and bearer), the debug log, and up
// to 3 retries of transient failures. Failures reach callers as ApiException with a Spanish text.
struct ApiServiceTimings {
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds receiveTimeout{15000};
    std::chrono::milliseconds retryBaseDelay{200};
};

class ApiService {
public:
    using Timings = ApiServiceTimings;
    static constexpr int kMaxRetries = 3;
    static constexpr int kMaxRedirects = 5;
    // Where the cookie file lives (`data`, made owner-only), and where an earlier build left one
    // (`legacy`: read once, moved to `data`, removed; nothing is ever created there).
    struct CookieFolders {
        QString data;
        QString legacy;
        // The app's private data folder, and ".cookies" in the documents folder.
        static CookieFolders platform();
    };

    // Builds the client with its cookie store open (in memory when the folder cannot be used).
    static std::unique_ptr<ApiService> create(StorageService &storage, Clock &clock, QUrl baseUrl,
                                              Timings timings = {},
                                              std::optional<CookieFolders> folders = std::nullopt);
    // dataApiServiceProvider: on the scope's storage service, clock and backend address.
    static std::unique_ptr<ApiService> provide(AppScope &scope);

    // Replies are read with StrictJson, so integers stay apart from reals (443 vs 443.0) and
    // members keep their order; the models' fromJson(QCborMap) read them.
    // GET "/api/extension/servers": the elements of the reply's "servers" array as they are
    // (an empty list when it is absent or null).
    QCoro::Task<QCborArray> getServers();
    // GET "/api/dashboard/devices/links?credentialId=&serverId=": the reply object.
    QCoro::Task<QCborMap> getDeviceLinks(QString credentialId, QString serverId);

    HttpClient &client() { return *m_client; }
    bool hasPersistentCookies() const { return m_persistent; }

    // The HTTP failure kinds as the user reads them.
    static ApiException mapError(const HttpException &failure);

private:
    ApiService(StorageService &storage, Clock &clock, QUrl baseUrl, Timings timings,
               const CookieFolders &folders);
    std::shared_ptr<CookieStore> openCookieStore(const CookieFolders &folders);
    QCoro::Task<QCborValue> safeGet(QString path, QUrlQuery query);

    std::unique_ptr<HttpClient> m_client;
    bool m_allowedBase = true;
    bool m_persistent = false;
};
