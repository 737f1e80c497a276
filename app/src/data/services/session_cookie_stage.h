#pragma once

#include "core/http/http_stage.h"

#include <QByteArray>
#include <QString>

class SecureStore;

// Puts the stored session on every request: when the secure entry holds a token, the request's
// "Cookie" header becomes that token's session-cookie value (replacing any the request carried,
// the base header's included). A failing read is logged and the request goes out unchanged.
class SessionCookieStage : public HttpStage {
public:
    explicit SessionCookieStage(SecureStore &store) : m_store(store) {}

    QCoro::Task<> onRequest(HttpCall &call) override;

    // "authjs.session-token=T; __Secure-authjs.session-token=T"
    static QByteArray cookieValue(const QString &token);

private:
    SecureStore &m_store;
};
