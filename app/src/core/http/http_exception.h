#pragma once

#include "core/http/http_request.h"
#include "core/log/debug_log.h"

#include <QString>

#include <exception>
#include <optional>

// The ways a request can fail, as callers tell them apart.
enum class HttpFailureKind {
    ConnectTimeout,  // no connection within the connect limit
    SendTimeout,     // never raised today: no send limit is configured
    ReceiveTimeout,  // connected, but the reply stalled longer than the receive limit
    BadCertificate,  // TLS verification failed (never switched off)
    BadResponse,     // a reply whose status the success rule refuses; carries the reply
    Cancelled,       // aborted from our side
    ConnectionError, // refused, reset, host not found, no network
    Unknown,         // anything else (too many redirects, an insecure redirect, ...)
};

QString httpFailureKindName(HttpFailureKind kind);

// A failed request. Its text never carries the address's query, a body, a cookie or a token:
// only the kind, the path and the status with its reason phrase.
class HttpException : public std::exception, public DescribedError {
public:
    HttpException(HttpFailureKind kind, QString message, std::optional<HttpResponse> response = std::nullopt);

    HttpFailureKind kind() const { return m_kind; }
    // The reply, for BadResponse.
    const std::optional<HttpResponse> &response() const { return m_response; }
    std::optional<int> statusCode() const;
    const QString &message() const { return m_message; }

    QString describe() const override;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    HttpFailureKind m_kind;
    QString m_message;
    std::optional<HttpResponse> m_response;
    QByteArray m_what;
};
