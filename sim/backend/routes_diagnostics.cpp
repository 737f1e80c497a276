// The public services the diagnostics measure against: the speed-test download and upload, the
// third address lookup, the DNS-over-HTTPS resolver and the IPv6-only address echoes (served on
// the [::1] listener as well).

#include "sim_context.h"

namespace {

constexpr qint64 kMaxDownload = 64LL * 1024 * 1024;

} // namespace

void registerDiagnosticsRoutes(SimContext &ctx) {
    // As many bytes as `bytes` asks for (HEAD: headers only). A repeating pattern keeps the body
    // cheap to build and easy to check.
    ctx.route("GET", "/speedtest/__down", [](const SimRequest &req) {
        bool ok = false;
        const qint64 bytes = req.queryItems().queryItemValue(QStringLiteral("bytes")).toLongLong(&ok);
        if (!ok || bytes < 0 || bytes > kMaxDownload)
            return SimResponse::error(400, QStringLiteral("bytes out of range"));
        QByteArray body(bytes, Qt::Uninitialized);
        for (qint64 i = 0; i < bytes; ++i)
            body[i] = char('a' + i % 26);
        return SimResponse::raw(body, "application/octet-stream");
    });
    ctx.route("POST", "/speedtest/__up", [](const SimRequest &req) {
        return SimResponse::json(QJsonObject{{"received", double(req.body.size())}});
    });

    ctx.route("GET", "/public/v2/ip.json", [](const SimRequest &) {
        return SimResponse::json(QJsonObject{{"ip", "203.0.113.7"}});
    });

    // Only the status is read by the client; the body has the usual JSON resolver shape.
    ctx.route("GET", "/resolve", [](const SimRequest &req) {
        const QString name = req.queryItems().queryItemValue(QStringLiteral("name"));
        if (name.isEmpty())
            return SimResponse::error(400, QStringLiteral("name missing"));
        return SimResponse::raw(R"({"Status":0,"Answer":[{"name":")" + name.toUtf8() +
                                    R"(.","type":1,"data":"203.0.113.53"}]})",
                                "application/dns-json");
    });

    // Two echo services; 2001:db8::/32 is the documentation range.
    ctx.route("GET", "/public/ipv6",
              [](const SimRequest &) { return SimResponse::raw("2001:db8::7\n", "text/plain"); });
    ctx.route("GET", "/public/ipv6b",
              [](const SimRequest &) { return SimResponse::raw("  2001:db8::8  \n", "text/plain"); });
}
