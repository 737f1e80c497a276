// Public services the client asks directly: IP information, the connectivity check and the
// trace endpoint. They need no session.

#include "sim_context.h"

#include <QDateTime>

void registerPublicRoutes(SimContext &ctx) {
    // The four address-lookup services, in the order the client asks them, each in its own
    // answer shape. 203.0.113.0/24 is a documentation range.
    ctx.route("GET", "/public/ipecho", [](const SimRequest &) {
        return SimResponse::json(QJsonObject{{"ip", "203.0.113.7"}});
    });
    ctx.route("GET", "/public/ip.json", [](const SimRequest &) {
        return SimResponse::json(QJsonObject{{"ip", "203.0.113.7"}, {"country", "Spain"}, {"cc", "ES"}});
    });
    ctx.route("GET", "/public/ipinfo",
              [&ctx](const SimRequest &) { return SimResponse::json(ctx.fixtureJson("ipinfo.json")); });
    ctx.route("GET", "/public/ipapi",
              [&ctx](const SimRequest &) { return SimResponse::json(ctx.fixtureJson("ipapi.json")); });
    ctx.route("GET", "/public/iptext",
              [](const SimRequest &) { return SimResponse::raw("203.0.113.7\n", "text/plain"); });

    // A captive portal is played by scripting this path with a 302 and a Location header.
    ctx.route("GET", "/generate_204", [](const SimRequest &) { return SimResponse::empty(204); });

    ctx.route("GET", "/cdn-cgi/trace", [](const SimRequest &req) {
        const QByteArray body =
            "fl=17f42\nh=127.0.0.1\nip=203.0.113.7\nts=" +
            QByteArray::number(QDateTime::currentSecsSinceEpoch()) +
            "\nvisit_scheme=http\nuag=" + req.header("User-Agent") +
            "\ncolo=MAD\nsliver=none\nhttp=http/1.1\nloc=ES\ntls=off\nsni=off\nwarp=off\n";
        return SimResponse::raw(body, "text/plain");
    });
}
