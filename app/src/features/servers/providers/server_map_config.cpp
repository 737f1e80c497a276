/*
 * Builds the map's configuration object from the tile URL in the scope's Endpoints.
 */
#include "features/servers/providers/server_map_config.h"

#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"

std::unique_ptr<ServerMapConfig> ServerMapConfig::provide(AppScope &scope) {
    return std::make_unique<ServerMapConfig>(scope.get<Endpoints>().mapTilesUrl);
}
