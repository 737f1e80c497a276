#pragma once

#include "core/http/http_request.h"

#include <QCborMap>
#include <QCborValue>
#include <QString>

#include <exception>
#include <optional>

// Readers shared by the account pages' notifiers (two-factor, sessions, history, statistics):
// reply bodies, the backend's own message of a failed request, and lenient field readers.
namespace BackendReply {

// The body as JSON when it parses, the raw text when it does not, null when empty.
QCborValue bodyOf(const HttpResponse &response);

// True for a failed request of the shared client (a refused status, a time-out, no connection).
bool isHttpFailure(const std::exception &error);
// The status of the reply a failed request carries; none without a reply.
std::optional<int> statusOf(const std::exception &error);
// The reply's `message` as text when present and not null, else its `error`; none without a reply,
// with a body that is not an object, or with neither member. An empty text is returned as it is.
std::optional<QString> serverMessage(const std::exception &error);
// The log form of a refused status: "(401)", or "(null)" without a reply.
QString statusLabel(const std::exception &error);

// Any present value as text; absent (missing or null) gives none.
std::optional<QString> anyText(const QCborValue &value);
// A number cut toward zero; absent gives none; any other kind throws ModelFormatError.
std::optional<qint64> wholeNumber(const QCborValue &value, const char *name);
// The first of two members that is present and not null.
QCborValue either(const QCborMap &map, const char *first, const char *second);

} // namespace BackendReply
