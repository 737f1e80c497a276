/*
 * Builds the tab around a ServerListModel taken from the scope by reference and sets it as the
 * filter's source.
 */
#include "features/servers/providers/server_tab.h"

#include "core/scope/app_scope.h"
#include "features/servers/models/server_list_model.h"

ServerTab::ServerTab(ServerListModel &servers, QObject *parent) : QObject(parent) {
    m_filter.setSourceModel(&servers);
}

std::unique_ptr<ServerTab> ServerTab::provide(AppScope &scope) {
    return std::make_unique<ServerTab>(scope.get<ServerListModel>());
}
