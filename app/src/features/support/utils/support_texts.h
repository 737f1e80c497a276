#pragma once

#include <QString>

#include <exception>

// The fixed Spanish texts of the support notifiers, and the one place that turns a failed support
// request into the sentence a person reads.
namespace SupportTexts {

inline const QString kListFailed = QStringLiteral("No se pudieron cargar los tickets.");
inline const QString kCreateFailed = QStringLiteral("No se pudo crear el ticket.");
inline const QString kDetailFailed = QStringLiteral("No se pudo cargar el ticket.");
inline const QString kReplyFailed = QStringLiteral("No se pudo enviar la respuesta.");

inline const QString kSessionExpired = QStringLiteral("Sesión expirada. Inicia sesión de nuevo.");
inline const QString kForbidden = QStringLiteral("Acción no autorizada.");
inline const QString kNotFound = QStringLiteral("Ticket no encontrado.");
inline const QString kServerError = QStringLiteral("Error del servidor. Intenta más tarde.");
inline const QString kGeneric = QStringLiteral("Ocurrió un error. Intenta de nuevo.");

enum class Subject { TicketList, Ticket };

// A failure of the sign-in client to text, first match wins: 401, 403, 404 (a ticket only), 500
// and above, then the reply's `message`, then its `error`, else the generic sentence (also for a
// time-out or no reply at all). An empty `message` or `error` counts as none, so a person never
// reads a blank error.
QString mapError(const std::exception &failure, Subject subject);

} // namespace SupportTexts
