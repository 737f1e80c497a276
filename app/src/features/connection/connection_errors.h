#pragma once

#include "shared/models/vpn_models.h"

#include <QString>

#include <exception>
#include <optional>

// The one place where a failed connection attempt becomes the text the user reads, and where a
// protocol name (a stored setting label or the engine's name) becomes a protocol.
namespace ConnectionErrors {

inline const QString kTimeoutMessage =
    QStringLiteral("Tiempo de espera agotado. Intenta de nuevo o elige otro servidor.");
inline const QString kNoLinksMessage =
    QStringLiteral("No hay enlaces VPN disponibles. Intenta con otro servidor.");
inline const QString kNoServersMessage =
    QStringLiteral("No hay servidores disponibles. Verifica tu conexion.");
inline const QString kNoInternetMessage =
    QStringLiteral("Sin conexión a internet. Verifica tu red e intenta de nuevo.");
inline const QString kSecurityMessage =
    QStringLiteral("Error de seguridad en el servidor. Intenta con otro servidor.");
inline const QString kUnavailableMessage = QStringLiteral("Servidor no disponible. Elige otro servidor.");
inline const QString kGenericMessage =
    QStringLiteral("Error al conectar. Intenta de nuevo o elige otro servidor.");
// What the user reads when the engine reports a dropped tunnel without a message of its own.
inline const QString kEngineErrorMessage = QStringLiteral("Error de conexion");
inline constexpr int kMaxShownLength = 120;

// Labels and names compare without case and without "+", "-", "_" and spaces, so the settings'
// labels ("VLESS+Reality", "AmneziaWG") read as the protocol they name; anything unknown is auto.
VpnProtocol protocolFromName(const std::optional<QString> &name);

// A failure's raw text to what the user may read: known technical causes to fixed texts, long or
// technical-looking texts to the generic one, anything else unchanged.
QString mapConnectionError(const QString &text);

// The message an attempt that failed with `failure` ends with.
QString messageFor(const std::exception_ptr &failure);

} // namespace ConnectionErrors
