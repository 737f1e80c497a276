/*
 * Puts a failed request into words. The constructor builds the whole text once from the kind's
 * name and the message, so what() can return a stored pointer without allocating.
 */
#include "core/http/http_exception.h"

QString httpFailureKindName(HttpFailureKind kind) {
    switch (kind) {
    case HttpFailureKind::ConnectTimeout:
        return QStringLiteral("connectTimeout");
    case HttpFailureKind::SendTimeout:
        return QStringLiteral("sendTimeout");
    case HttpFailureKind::ReceiveTimeout:
        return QStringLiteral("receiveTimeout");
    case HttpFailureKind::BadCertificate:
        return QStringLiteral("badCertificate");
    case HttpFailureKind::BadResponse:
        return QStringLiteral("badResponse");
    case HttpFailureKind::Cancelled:
        return QStringLiteral("cancel");
    case HttpFailureKind::ConnectionError:
        return QStringLiteral("connectionError");
    case HttpFailureKind::Unknown:
        return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumerators; with no default in the switch, a compiler
    // can warn about a kind that has no name.
    return QStringLiteral("unknown");
}

// m_what is declared last, so m_kind and m_message are already set when describe() reads them
// here.
HttpException::HttpException(HttpFailureKind kind, QString message, std::optional<HttpResponse> response)
    : m_kind(kind), m_message(std::move(message)), m_response(std::move(response)),
      m_what(describe().toUtf8()) {}

std::optional<int> HttpException::statusCode() const {
    // Status 0 is the default of a reply that was given none, so it counts as no status.
    if (m_response && m_response->status > 0)
        return m_response->status;
    return std::nullopt;
}

QString HttpException::describe() const {
    return QStringLiteral("HttpException(%1): %2").arg(httpFailureKindName(m_kind), m_message);
}
