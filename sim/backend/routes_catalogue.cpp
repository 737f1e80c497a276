// The server catalogue and a server's connection links for the signed-in device.
//
//   GET /api/extension/servers                     -> {"servers": [...]}   (session required)
//   GET /api/dashboard/devices/links?credentialId=&serverId=
//        -> the server's links object; 401 without the session, 403 for another credential,
//           404 for an unknown server, 400 without the query values

#include "sim_context.h"
#include "sim_demo.h"

void registerCatalogueRoutes(SimContext &ctx) {
    ctx.route("GET", "/api/extension/servers", [&ctx](const SimRequest &req) {
        if (!simdemo::hasDemoSession(req))
            return SimResponse::error(401, QStringLiteral("Unauthorized"));
        return SimResponse::json(ctx.fixtureJson("servers.json"));
    });
    ctx.route("GET", "/api/dashboard/devices/links", [&ctx](const SimRequest &req) {
        if (!simdemo::hasDemoSession(req))
            return SimResponse::error(401, QStringLiteral("Unauthorized"));
        const QUrlQuery query = req.queryItems();
        const QString credentialId = query.queryItemValue("credentialId", QUrl::FullyDecoded);
        const QString serverId = query.queryItemValue("serverId", QUrl::FullyDecoded);
        if (credentialId.isEmpty() || serverId.isEmpty())
            return SimResponse::error(400, QStringLiteral("credentialId and serverId are required"));
        if (credentialId != QLatin1String(simdemo::kDemoCredentialId))
            return SimResponse::error(403, QStringLiteral("Credential does not belong to this account"));
        const QJsonObject links = ctx.fixtureJson("links.json").toObject();
        if (!links.contains(serverId))
            return SimResponse::error(404, QStringLiteral("Server not found"));
        return SimResponse::json(links.value(serverId));
    });
}
