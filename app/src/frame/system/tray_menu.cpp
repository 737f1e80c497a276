/*
 * Turns one connection status into the tray's texts: the status line, the tooltip and the list of
 * menu items. Nothing is stored between calls, and build() takes its first line from
 * statusLabel(), as tooltip() does except in the error state. The number and order of the items
 * stay the same for every status, which lets TrayService update its menu actions by index.
 */
#include "frame/system/tray_menu.h"

namespace {
QString serverName(const ConnectionStatus &status) {
    return status.serverName.value_or(QStringLiteral("Servidor"));
}
} // namespace

QString TrayMenu::statusLabel(const ConnectionStatus &status) {
    switch (status.state) {
    case VpnConnectionState::Connecting:
        return QStringLiteral("Conectando...");
    case VpnConnectionState::Connected:
        return QStringLiteral("Conectado a ") + serverName(status);
    case VpnConnectionState::Disconnecting:
        return QStringLiteral("Desconectando...");
    case VpnConnectionState::Error:
        return QStringLiteral("Error de conexion");
    case VpnConnectionState::Disconnected:
        // Leaves the switch for the return below, which also covers a value outside the enum.
        break;
    }
    return QStringLiteral("Desconectado");
}

QString TrayMenu::tooltip(const ConnectionStatus &status) {
    const QString prefix = QStringLiteral("Qorvane - ");
    if (status.state == VpnConnectionState::Error)
        return prefix + QStringLiteral("Error");
    return prefix + statusLabel(status);
}

QList<TrayMenuItem> TrayMenu::build(const ConnectionStatus &status) {
    using Role = TrayMenuItem::Role;
    // Only Connected offers "Desconectar"; while connecting, the line reads "Conectar" and
    // isBusy() disables it.
    const bool connected = status.state == VpnConnectionState::Connected;
    return {
        {Role::Status, statusLabel(status), false},
        {Role::Separator, QString(), true},
        {Role::Toggle, connected ? QStringLiteral("Desconectar") : QStringLiteral("Conectar"),
         !status.isBusy()},
        {Role::ChangeServer, QStringLiteral("Cambiar servidor"), true},
        {Role::Separator, QString(), true},
        {Role::Open, QStringLiteral("Abrir Qorvane"), true},
        {Role::Quit, QStringLiteral("Salir"), true},
    };
}
