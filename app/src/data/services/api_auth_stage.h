#pragma once

#include "core/http/http_stage.h"

class StorageService;

// Puts the stored session on every request of the data client: the session cookie (replacing
// whatever cookie header the cookie step built) and, when one is stored, the subscription bearer.
// Reads the secure store on every attempt, so a retry carries the current session.
class ApiAuthStage : public HttpStage {
public:
    explicit ApiAuthStage(StorageService &storage) : m_storage(storage) {}
    QCoro::Task<> onRequest(HttpCall &call) override;

    static QByteArray sessionCookieValue(const QString &token);

private:
    StorageService &m_storage;
};
