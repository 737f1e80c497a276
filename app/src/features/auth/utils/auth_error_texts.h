#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Turns a failed backend exchange of the sign-in flows into the one Spanish sentence the sign-in
// screens show. Nothing from a raw failure reaches the person unmapped.
namespace AuthErrorTexts {

// What the sign-in flows need to know of a failure of the sign-in client.
enum class FailureKind { Timeout, BadCertificate, ErrorStatus, Cancelled, ConnectionError, Unknown };

struct Failure {
    FailureKind kind = FailureKind::Unknown;
    std::optional<int> status;
    QByteArray body;
};

inline const QString kTimeout = QStringLiteral("Tiempo de conexión agotado. Verifica tu internet.");
inline const QString kNoConnection = QStringLiteral("Sin conexión. Verifica tu internet.");
inline const QString kSomethingWrong = QStringLiteral("Algo salió mal. Intenta de nuevo.");
inline const QString kInvalidCredentials = QStringLiteral("Credenciales inválidas. Intenta de nuevo.");
inline const QString kTooManyAttempts = QStringLiteral("Demasiados intentos. Espera un momento.");
inline const QString kServerError = QStringLiteral("Error del servidor. Intenta más tarde.");
inline const QString kBadRequest = QStringLiteral("Error en la solicitud. Intenta de nuevo.");
inline const QString kNoGoogleToken = QStringLiteral("No se pudo obtener el token de Google.");
inline const QString kGoogleNoUser = QStringLiteral("Error al iniciar sesión con Google.");
inline const QString kGoogleFailed = QStringLiteral("Error con Google. Intenta de nuevo.");
inline const QString kUnexpected = QStringLiteral("Ocurrió un error inesperado. Intenta de nuevo.");
inline const QString kRegisterFailed = QStringLiteral("Error al registrarse. Intenta de nuevo.");

// Failure kind and status to text; the status wins over whatever the body says.
QString mapFailure(const Failure &failure);
// The readable text of an error reply: `message`, else `error`, else `errors`, as text. An empty or
// blank text counts as none, so that the generic sentence shows instead of an empty error box.
std::optional<QString> extractServerMessage(const QByteArray &body);
// A known English backend message to Spanish; other plain-ASCII texts give the generic sentence,
// texts with other characters (already localised) pass through unchanged.
QString toSpanish(const QString &message);

} // namespace AuthErrorTexts
