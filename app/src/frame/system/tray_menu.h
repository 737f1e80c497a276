#pragma once

#include "features/connection/connection_status.h"

#include <QList>
#include <QString>

// The tray's tooltip and its seven menu lines for one connection status:
//
//   state          status line               tooltip                         line 3
//   disconnected   "Desconectado"            "Qorvane - Desconectado"        "Conectar"
//   connecting     "Conectando..."           "Qorvane - Conectando..."       "Conectar", disabled
//   connected      "Conectado a " + server   "Qorvane - Conectado a " + ...  "Desconectar"
//   disconnecting  "Desconectando..."        "Qorvane - Desconectando..."    "Conectar", disabled
//   error          "Error de conexion"       "Qorvane - Error"               "Conectar"
//
// then "Cambiar servidor", a separator, "Abrir Qorvane" and "Salir". "Servidor" stands in for a
// missing server name.
struct TrayMenuItem {
    enum class Role { Status, Separator, Toggle, ChangeServer, Open, Quit };
    Role role;
    QString text;
    bool enabled = true;

    bool operator==(const TrayMenuItem &) const = default;
};

namespace TrayMenu {
QString statusLabel(const ConnectionStatus &status);
QString tooltip(const ConnectionStatus &status);
QList<TrayMenuItem> build(const ConnectionStatus &status);
} // namespace TrayMenu
