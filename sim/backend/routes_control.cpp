// The control API that tests and the run script use to steer the stand-in. Control requests are
// neither recorded nor subject to scripts.
//
//   POST /__control/script      {path, method?, status?, delayMs?, body?, headers?, malformed?,
//                                (headers: {name: value} or [[name, value], ...])
//                                drop?, times?: "once"|"always"|n}    -> 200 {} | 400 {message}
//   GET  /__control/requests    -> [{method, path, query, headers: [[name, value]...], body}...]
//   GET  /__control/unexpected  -> the same, for requests no route answered (404)
//   POST /__control/reset       drops scripts, records and every area's state
//   GET  /__control/health      -> {"ok": true}

#include "sim_context.h"

void registerControlRoutes(SimContext &ctx) {
    ctx.route("POST", "/__control/script", [&ctx](const SimRequest &req) {
        QString error;
        auto script = SimScript::fromJson(req.jsonBody(), &error);
        if (!script)
            return SimResponse::error(400, error);
        ctx.addScript(std::move(*script));
        return SimResponse::json(QJsonObject{});
    });
    ctx.route("GET", "/__control/requests",
              [&ctx](const SimRequest &) { return SimResponse::json(ctx.requests()); });
    ctx.route("GET", "/__control/unexpected",
              [&ctx](const SimRequest &) { return SimResponse::json(ctx.unexpected()); });
    ctx.route("POST", "/__control/reset", [&ctx](const SimRequest &) {
        ctx.reset();
        return SimResponse::json(QJsonObject{});
    });
    ctx.route("GET", "/__control/health", [](const SimRequest &) {
        return SimResponse::json(QJsonObject{{"ok", true}});
    });
}
