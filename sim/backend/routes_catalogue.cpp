// The server catalogue and a server's connection links for the signed-in device.
//
//   GET /api/extension/servers                     -> {"servers": [...]}   (session required;
//                                                      each portStandard leads to its ping target)
//   GET /api/dashboard/devices/links?credentialId=&serverId=
//        -> the server's links object; 401 without a live session, 403 for a credential that is not
//           the session account's,
//           404 for an unknown server, 400 without the query values

#include "sim_context.h"
#include "sim_demo.h"
#include "sim_ping_targets.h"

namespace {
// The credential of the request's live session: from the sign-in area when it is registered,
// else only the demo session counts.
std::optional<QString> sessionCredential(const SimContext &ctx, const SimRequest &req) {
    if (ctx.hasSessionResolver())
        return ctx.sessionCredential(req);
    if (simdemo::hasDemoSession(req))
        return QString::fromLatin1(simdemo::kDemoCredentialId);
    return std::nullopt;
}
} // namespace

void registerCatalogueRoutes(SimContext &ctx) {
    ctx.route("GET", "/api/extension/servers", [&ctx](const SimRequest &req) {
        if (!sessionCredential(ctx, req))
            return SimResponse::error(401, QStringLiteral("Unauthorized"));
        return SimResponse::json(simpings::withPingTargets(ctx.fixtureJson("servers.json")));
    });
    ctx.route("GET", "/api/dashboard/devices/links", [&ctx](const SimRequest &req) {
        const std::optional<QString> sessionCred = sessionCredential(ctx, req);
        if (!sessionCred)
            return SimResponse::error(401, QStringLiteral("Unauthorized"));
        const QUrlQuery query = req.queryItems();
        const QString credentialId = query.queryItemValue("credentialId", QUrl::FullyDecoded);
        const QString serverId = query.queryItemValue("serverId", QUrl::FullyDecoded);
        if (credentialId.isEmpty() || serverId.isEmpty())
            return SimResponse::error(400, QStringLiteral("credentialId and serverId are required"));
        if (credentialId != *sessionCred)
            return SimResponse::error(403, QStringLiteral("Credential does not belong to this account"));
        const QJsonObject links = ctx.fixtureJson("links.json").toObject();
        if (!links.contains(serverId))
            return SimResponse::error(404, QStringLiteral("Server not found"));
        return SimResponse::json(links.value(serverId));
    });
}
