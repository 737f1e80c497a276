/*
 * Supplies the addresses, hosts and socket paths the client uses, as one plain value. production()
 * fills in the built-in defaults, fromEnvironment() starts from those and lets variables replace
 * single fields, and provide() wraps the result for the scope. Fields are overridden
 * independently: changing the backend address, for example, leaves the site, download and WebRTC
 * addresses at their defaults.
 */
#include "core/config/endpoints.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// Reads the process's own environment, not the one handed to fromEnvironment(), so an
// XDG_RUNTIME_DIR set only in that argument does not move the sockets.
QString runtimeDir() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // The subdirectory matters for the temp fallback: socketDirectoryIsPrivate() examines the
    // socket's immediate parent, and a shared directory such as /tmp would not pass.
    return dir + QStringLiteral("/qorvane");
}

} // namespace

Endpoints Endpoints::production() {
    Endpoints e;
    e.backendBaseUrl = QUrl(QStringLiteral("https://qorvane.app"));
    e.webAppHost = QStringLiteral("qorvane.app");
    e.engineSocket = runtimeDir() + QStringLiteral("/engine.sock");
    e.appSocket = runtimeDir() + QStringLiteral("/app.sock");
    e.ipEchoUrl = QUrl(QStringLiteral("https://api.ipify.org/?format=json"));
    e.ipEchoFallbackUrl = QUrl(QStringLiteral("https://api.my-ip.io/ip.json"));
    e.ipInfoPrimaryUrl = QUrl(QStringLiteral("https://ipinfo.io/json"));
    e.ipInfoFallbackUrl = QUrl(QStringLiteral("https://api.ipapi.is/?q=&fields=ip,country,city,asn"));
    e.ipEchoLeakTestUrl = QUrl(QStringLiteral("https://api.my-ip.io/v2/ip.json"));
    // This address normally answers with an empty 204; over plain http a captive portal can
    // substitute its own reply, which shows as a different response.
    e.connectivityUrl = QUrl(QStringLiteral("http://connectivitycheck.gstatic.com/generate_204"));
    e.probeHost = QStringLiteral("cloudflare.com");
    e.probeTcpHost = QStringLiteral("1.1.1.1");
    e.probeTcpPort = 443;
    e.traceUrl = QUrl(QStringLiteral("https://cloudflare.com/cdn-cgi/trace"));
    e.dohUrl = QUrl(QStringLiteral("https://dns.google/resolve"));
    e.ipv6EchoUrl = QUrl(QStringLiteral("https://api6.ipify.org"));
    e.ipv6EchoFallbackUrl = QUrl(QStringLiteral("https://v6.ident.me"));
    e.speedTestUrl = QUrl(QStringLiteral("https://speed.cloudflare.com/"));
    e.webrtcTestUrl = QUrl(QStringLiteral("https://qorvane.app/webrtc"));
    // A template kept as text: the parts in braces are placeholders to be filled in for each tile.
    e.mapTilesUrl = QStringLiteral("https://{s}.basemaps.cartocdn.com/{style}/{z}/{x}/{y}@2x.png");
    e.storePageUrl = QUrl(QStringLiteral("https://qorvane.app/download"));
    e.siteUrl = QUrl(QStringLiteral("https://qorvane.app"));
    e.supportEmail = QStringLiteral("support@qorvane.app");
    e.googleAuthorizeUrl = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    e.googleTokenUrl = QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
    return e;
}

Endpoints Endpoints::fromEnvironment(const QProcessEnvironment &env) {
    Endpoints e = production();
    // Unset and empty variables are treated alike, so a variable can replace a default but cannot
    // blank it.
    auto text = [&](const char *name, QString &field) {
        const QString v = env.value(QString::fromLatin1(name));
        if (!v.isEmpty())
            field = v;
    };
    auto url = [&](const char *name, QUrl &field) {
        const QString v = env.value(QString::fromLatin1(name));
        if (!v.isEmpty())
            field = QUrl(v);
    };
    url("QORVANE_BACKEND_URL", e.backendBaseUrl);
    text("QORVANE_WEB_HOST", e.webAppHost);
    text("QORVANE_ENGINE_SOCKET", e.engineSocket);
    text("QORVANE_APP_SOCKET", e.appSocket);
    url("QORVANE_IPECHO_URL", e.ipEchoUrl);
    url("QORVANE_IPECHO_FALLBACK_URL", e.ipEchoFallbackUrl);
    url("QORVANE_IPINFO_URL", e.ipInfoPrimaryUrl);
    url("QORVANE_IPINFO_FALLBACK_URL", e.ipInfoFallbackUrl);
    url("QORVANE_IPECHO_LEAK_URL", e.ipEchoLeakTestUrl);
    url("QORVANE_CONNECTIVITY_URL", e.connectivityUrl);
    text("QORVANE_PROBE_HOST", e.probeHost);
    text("QORVANE_PROBE_TCP_HOST", e.probeTcpHost);
    // toInt() gives 0 for unset or non-numeric text, so "abc", "0" and "70000" all keep 443, while
    // "8443" replaces it.
    if (const int port = env.value(QStringLiteral("QORVANE_PROBE_TCP_PORT")).toInt();
        port > 0 && port < 65536)
        e.probeTcpPort = port;
    url("QORVANE_TRACE_URL", e.traceUrl);
    url("QORVANE_DOH_URL", e.dohUrl);
    url("QORVANE_IPV6_URL", e.ipv6EchoUrl);
    url("QORVANE_IPV6_FALLBACK_URL", e.ipv6EchoFallbackUrl);
    url("QORVANE_SPEEDTEST_URL", e.speedTestUrl);
    url("QORVANE_WEBRTC_URL", e.webrtcTestUrl);
    text("QORVANE_TILES_URL", e.mapTilesUrl);
    url("QORVANE_STORE_URL", e.storePageUrl);
    url("QORVANE_SITE_URL", e.siteUrl);
    text("QORVANE_SUPPORT_EMAIL", e.supportEmail);
    // production() assigns neither the client id nor the secret, so without these two variables
    // both keep their initial values.
    text("QORVANE_GOOGLE_CLIENT_ID", e.googleClientId);
    text("QORVANE_GOOGLE_CLIENT_SECRET", e.googleClientSecret);
    url("QORVANE_GOOGLE_AUTHORIZE_URL", e.googleAuthorizeUrl);
    url("QORVANE_GOOGLE_TOKEN_URL", e.googleTokenUrl);
    return e;
}

std::unique_ptr<Endpoints> Endpoints::provide(AppScope &) {
    return std::make_unique<Endpoints>(fromEnvironment());
}
