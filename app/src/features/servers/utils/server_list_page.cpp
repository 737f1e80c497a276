/*
 * Writes the servers tab's selections and selection failures to the debug log under one shared
 * tag.
 */
#include "features/servers/utils/server_list_page.h"

#include "core/log/debug_log.h"

namespace {
const QString kTag = QStringLiteral("SERVERS");
}

void ServerListPage::logSelection(const QString &name, const QString &id) {
    // Both arguments are filled in one pass, so a "%2" inside name stays literal.
    DebugLog::instance().log(kTag, QStringLiteral("Servidor seleccionado: %1 (%2)").arg(name, id));
}

void ServerListPage::logSelectionError(const QString &failure) {
    DebugLog::instance().error(kTag, QStringLiteral("Error al seleccionar servidor"), failure);
}
