/*
 * Fills the "Cookie" header of an outgoing request from the session token in the secure store,
 * read afresh for every request so that a token stored later is picked up without rebuilding the
 * client.
 */
#include "data/services/session_cookie_stage.h"

#include "core/log/debug_log.h"
#include "data/services/secure_store.h"
#include "data/services/storage_keys.h"

QByteArray SessionCookieStage::cookieValue(const QString &token) {
    const QByteArray t = token.toUtf8();
    // The token goes out under both names, so a backend reading either one finds it.
    return "authjs.session-token=" + t + "; __Secure-authjs.session-token=" + t;
}

QCoro::Task<> SessionCookieStage::onRequest(HttpCall &call) {
    try {
        const std::optional<QString> token =
            co_await m_store.read(QString::fromLatin1(SecureKey::sessionToken));
        if (token && !token->isEmpty())
            call.request.headers.set("Cookie", cookieValue(*token));
    } catch (const std::exception &e) {
        DebugLog::instance().error(QStringLiteral("AUTH"),
                                   QStringLiteral("Error al leer session_token para inyectar cookie"), e);
    }
}
