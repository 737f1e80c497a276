#pragma once

#include <QString>

#include <exception>

// The fixed Spanish texts of the account side, and the one place that turns a failed account
// command into the sentence a person reads. Nothing from a raw failure is shown unmapped.
namespace AccountTexts {

inline const QString kLoadFailed = QStringLiteral("No se pudieron cargar los datos de la cuenta.");
inline const QString kNameFailed = QStringLiteral("No se pudo actualizar el nombre.");
inline const QString kPasswordFailed = QStringLiteral("No se pudo cambiar la contraseña.");
inline const QString kDeleteFailed = QStringLiteral("No se pudo eliminar la cuenta.");
inline const QString kSignOutFailed =
    QStringLiteral("No se pudo cerrar la sesión en este equipo. Intenta de nuevo.");

inline const QString kSessionExpired = QStringLiteral("Sesión expirada. Inicia sesión de nuevo.");
inline const QString kForbidden = QStringLiteral("Acción no autorizada.");
inline const QString kServerError = QStringLiteral("Error del servidor. Intenta más tarde.");
inline const QString kGeneric = QStringLiteral("Ocurrió un error. Intenta de nuevo.");

// Plan labels of an account built from the signed-in user when the backend gave none.
inline const QString kPlanPaid = QStringLiteral("Plan Activo");
inline const QString kPlanFree = QStringLiteral("Plan Gratuito");
inline const QString kPlanNone = QStringLiteral("Sin plan");

// A failure of the sign-in client to text, first match wins: 401, 403, 500 and above, then the
// reply's `message` (or, only when it is absent, its `error`) when not empty, else the generic
// sentence (also for a time-out or no reply at all).
QString mapError(const std::exception &failure);

// The plan label of the fallback account from the signed-in user's plan name and plan type.
QString fallbackPlanLabel(const QString &planName, const QString &planType, bool hasPlanType);

} // namespace AccountTexts
