/*
 * Fetches backend data over an HTTP client that carries cookies, credentials, logging and retries
 * as stages. The constructor checks the address, opens the cookie store and adds the stages in a
 * fixed order. Both public requests go through safeGet(), which turns HTTP failures, refusals and
 * empty bodies into ApiException and parses the rest. The callers then check the shape of the
 * parsed value before handing it on.
 */
#include "data/services/api_service.h"

#include "core/config/endpoints.h"
#include "core/http/cookie_stage.h"
#include "core/http/file_cookie_store.h"
#include "core/http/retry_stage.h"
#include "core/http/url_policy.h"
#include "core/json/strict_json.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "data/services/api_auth_stage.h"
#include "data/services/api_log_stage.h"
#include "data/services/storage_service.h"

#include <QStandardPaths>

namespace {

const QString kTag = QStringLiteral("API");

// Chooses the failures worth another attempt. BadResponse belongs here because the client's
// isSuccess accepts statuses up to 499, so a 503 is retried while a 404 is an ordinary reply. A
// send timeout, a bad certificate or a cancelled request is not repeated.
bool isRetryable(const HttpException &failure) {
    switch (failure.kind()) {
    case HttpFailureKind::ConnectionError:
    case HttpFailureKind::ConnectTimeout:
    case HttpFailureKind::ReceiveTimeout:
    case HttpFailureKind::BadResponse:
        return true;
    default:
        return false;
    }
}

} // namespace

// The address is judged in the initialiser list, before the body moves baseUrl into the config. A
// rejected address still yields a complete object; safeGet() is what refuses to send. The storage
// service is handed to a stage that keeps a reference, so it must outlive this object.
ApiService::ApiService(StorageService &storage, Clock &clock, QUrl baseUrl, Timings timings,
                       const CookieFolders &folders)
    : m_allowedBase(isSecureOrLoopback(baseUrl)) {
    if (!m_allowedBase)
        DebugLog::instance().error(
            kTag, QStringLiteral("Dirección del servidor rechazada: se exige https fuera de loopback"));
    HttpClientConfig config;
    config.baseUrl = std::move(baseUrl);
    config.baseHeaders = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    config.connectTimeout = timings.connectTimeout;
    config.receiveTimeout = timings.receiveTimeout;
    config.maxRedirects = kMaxRedirects;
    // Every reply below 500 is a reply here; callers decide what a 4xx means.
    config.isSuccess = [](int status) { return status > 0 && status < 500; };
    m_client = std::make_unique<HttpClient>(clock, std::move(config));
    // CookieStage must come before ApiAuthStage, which sets the Cookie header outright and so has
    // the last word on it. openCookieStore() also sets m_persistent; calling it in the body
    // matters, because the member's default of false has been applied by then and cannot overwrite
    // the result.
    m_client->addStage(std::make_shared<CookieStage>(openCookieStore(folders)));
    m_client->addStage(std::make_shared<ApiAuthStage>(storage));
    m_client->addStage(std::make_shared<ApiLogStage>());
    m_client->addStage(std::make_shared<RetryStage>(
        clock, RetryStage::Policy{kMaxRetries, timings.retryBaseDelay, isRetryable}));
}

ApiService::CookieFolders ApiService::CookieFolders::platform() {
    CookieFolders folders;
    folders.data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no documents folder the path would become "/.cookies" at the file system root. Leaving
    // it empty makes openCookieStore() skip the move.
    if (!documents.isEmpty())
        folders.legacy = documents + QStringLiteral("/.cookies");
    return folders;
}

std::unique_ptr<ApiService> ApiService::create(StorageService &storage, Clock &clock, QUrl baseUrl,
                                               Timings timings, std::optional<CookieFolders> folders) {
    // The constructor is private, so make_unique cannot reach it. Folders that are passed in are
    // used as they are; otherwise the platform's are looked up.
    return std::unique_ptr<ApiService>(new ApiService(storage, clock, std::move(baseUrl), timings,
                                                      folders ? *folders : CookieFolders::platform()));
}

std::unique_ptr<ApiService> ApiService::provide(AppScope &scope) {
    return create(scope.get<StorageService>(), scope.clock(), scope.get<Endpoints>().backendBaseUrl);
}

// The store is there before the first request and never swapped, so no reply's cookie can land in
// a store that is about to be dropped.
std::shared_ptr<CookieStore> ApiService::openCookieStore(const CookieFolders &folders) {
    // Preset for the case where the data folder is empty and open() is not called, so the log
    // still gives a reason.
    QString error = QStringLiteral("no private data folder");
    std::unique_ptr<FileCookieStore> store;
    if (!folders.data.isEmpty())
        store = FileCookieStore::open(folders.data, &error);
    if (!store) {
        DebugLog::instance().error(
            kTag, QStringLiteral("Error al inicializar cookie jar persistente en ApiService"), error);
        // Falls back to a store without a file. m_persistent stays false, and
        // hasPersistentCookies() reports it.
        return std::make_shared<CookieStore>();
    }
    // The old file is taken over only once the new store is open, so a failed open leaves it
    // untouched.
    if (!folders.legacy.isEmpty() && store->adoptLegacyFile(folders.legacy))
        DebugLog::instance().log(kTag, QStringLiteral("Cookies de la version anterior trasladadas"));
    m_persistent = true;
    DebugLog::instance().log(kTag, QStringLiteral("Cookie jar persistente compartido inicializado: ") +
                                       folders.data);
    return store;
}

// Groups the failure kinds into a few texts and codes. Only BadResponse passes the HTTP status on.
// The switch has no default, so a compiler can warn when a new kind is not handled; the last three
// kinds leave it and share the general error below.
ApiException ApiService::mapError(const HttpException &failure) {
    switch (failure.kind()) {
    case HttpFailureKind::ConnectTimeout:
    case HttpFailureKind::SendTimeout:
    case HttpFailureKind::ReceiveTimeout:
        return ApiException(QStringLiteral("Tiempo de conexión agotado. Verifica tu conexión a internet."),
                            QStringLiteral("api/timeout"));
    case HttpFailureKind::ConnectionError:
        return ApiException(QStringLiteral("Sin conexión a internet."), QStringLiteral("api/no-connection"));
    case HttpFailureKind::BadResponse:
        return ApiException(QStringLiteral("Error del servidor. Intenta más tarde."),
                            QStringLiteral("api/server-error"), failure.statusCode());
    case HttpFailureKind::BadCertificate:
    case HttpFailureKind::Cancelled:
    case HttpFailureKind::Unknown:
        break;
    }
    return ApiException(QStringLiteral("Ocurrió un error inesperado."), QStringLiteral("api/unknown"));
}

// Takes its arguments by value, so the coroutine owns them while it is suspended. The checks run
// in order: address, transport, status, empty body, JSON. A 404 with no body is therefore reported
// as api/client-error with status 404, not as api/empty-response. A 503 never gets that far: it
// arrives as an HttpException and becomes api/server-error.
QCoro::Task<QCborValue> ApiService::safeGet(QString path, QUrlQuery query) {
    // The session cookie would cross the network in the clear.
    if (!m_allowedBase)
        throw ApiException(QStringLiteral("Ocurrió un error inesperado."), QStringLiteral("api/unknown"));
    HttpResponse response;
    try {
        response = co_await m_client->send(HttpRequest::get(path, query));
    } catch (const HttpException &failure) {
        throw mapError(failure);
    }
    // A refused request (expired session, no access, too many requests) is a failure, never data:
    // as data it would publish an empty catalogue or cache link-less answers.
    if (response.status >= 400)
        throw ApiException(QStringLiteral("El servidor rechazó la solicitud."),
                           QStringLiteral("api/client-error"), response.status);
    if (response.body.isEmpty())
        throw ApiException(QStringLiteral("Respuesta vacía del servidor"),
                           QStringLiteral("api/empty-response"), response.status);
    if (std::optional<QCborValue> json = StrictJson::parse(response.body))
        co_return std::move(*json);
    // A body that is not JSON comes back as a text value. Both callers demand a map, so an HTML
    // page sent with status 200 ends as api/unknown.
    co_return QCborValue(QString::fromUtf8(response.body));
}

namespace {
// A reply of the wrong shape: nothing the user can act on.
ApiException unexpectedShape() {
    return ApiException(QStringLiteral("Ocurrió un error inesperado."), QStringLiteral("api/unknown"));
}
} // namespace

QCoro::Task<QCborArray> ApiService::getServers() {
    const QCborValue body = co_await safeGet(QStringLiteral("/api/extension/servers"), {});
    if (!body.isMap())
        throw unexpectedShape();
    const QCborValue servers = body.toMap().value(QStringLiteral("servers"));
    // value() gives undefined for a missing key, so {} and {"servers":null} both mean no servers,
    // while {"servers":{}} is an error. The elements themselves are not checked here.
    if (servers.isUndefined() || servers.isNull())
        co_return QCborArray{};
    if (!servers.isArray())
        throw unexpectedShape();
    co_return servers.toArray();
}

QCoro::Task<QCborMap> ApiService::getDeviceLinks(QString credentialId, QString serverId) {
    QUrlQuery query;
    // QUrlQuery treats its input as already encoded, so the ids are encoded first. An id of "a&b"
    // is sent as "a%26b"; unencoded, the & would start another parameter, and a + could be read as
    // a space.
    query.addQueryItem(QStringLiteral("credentialId"),
                       QString::fromLatin1(QUrl::toPercentEncoding(credentialId)));
    query.addQueryItem(QStringLiteral("serverId"), QString::fromLatin1(QUrl::toPercentEncoding(serverId)));
    const QCborValue body = co_await safeGet(QStringLiteral("/api/dashboard/devices/links"), query);
    if (!body.isMap())
        throw unexpectedShape();
    co_return body.toMap();
}
