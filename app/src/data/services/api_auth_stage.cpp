/*
 * Adds the stored credentials to an outgoing request. The two tokens are read one after the other
 * and handled separately, so a bearer can go out without a session cookie and the other way round.
 */
#include "data/services/api_auth_stage.h"

#include "core/log/debug_log.h"
#include "data/services/storage_service.h"

// Sends the token under both cookie names: "abc" gives "authjs.session-token=abc;
// __Secure-authjs.session-token=abc".
QByteArray ApiAuthStage::sessionCookieValue(const QString &token) {
    const QByteArray t = token.toUtf8();
    return "authjs.session-token=" + t + "; __Secure-authjs.session-token=" + t;
}

QCoro::Task<> ApiAuthStage::onRequest(HttpCall &call) {
    // The coroutine may suspend at both reads, so the call must stay alive until it finishes. An
    // empty token counts as none.
    const std::optional<QString> session = co_await m_storage.getSessionToken();
    if (session && !session->isEmpty()) {
        call.request.headers.set("Cookie", sessionCookieValue(*session));
        DebugLog::instance().log(QStringLiteral("API"),
                                 QStringLiteral("_AuthInterceptor: cookie de sesion inyectado para ") +
                                     call.request.loggablePath());
    }
    const std::optional<QString> subscription = co_await m_storage.getSubscriptionToken();
    if (subscription && !subscription->isEmpty())
        call.request.headers.set("Authorization", "Bearer " + subscription->toUtf8());
}
