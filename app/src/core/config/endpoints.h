#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

#include <memory>

class AppScope;

// Every outside address the client uses, with production defaults. Each one can be replaced by a
// QORVANE_* environment variable; that is how the run script and the tests point the client at
// the local stand-ins. There are no other configuration files or command-line options.
struct Endpoints {
    QUrl backendBaseUrl;      // QORVANE_BACKEND_URL
    QString webAppHost;       // QORVANE_WEB_HOST: https deep links to this host open in the app
    QString engineSocket;     // QORVANE_ENGINE_SOCKET: the tunnel engine's local socket
    QString appSocket;        // QORVANE_APP_SOCKET: single-instance deep-link socket
    QUrl ipEchoUrl;           // QORVANE_IPECHO_URL: public-address lookup 1 (JSON, "/?format=json")
    QUrl ipEchoFallbackUrl;   // QORVANE_IPECHO_FALLBACK_URL: lookup 2 (JSON, "/ip.json")
    QUrl ipInfoPrimaryUrl;    // QORVANE_IPINFO_URL: lookup 3 (JSON, "/json")
    QUrl ipInfoFallbackUrl;   // QORVANE_IPINFO_FALLBACK_URL: lookup 4 (JSON, selectable fields)
    QUrl ipEchoLeakTestUrl;   // QORVANE_IPECHO_LEAK_URL: the leak test's third lookup (JSON, "/v2/ip.json")
    QUrl connectivityUrl;     // QORVANE_CONNECTIVITY_URL: plain-HTTP check answering 204
    QString probeHost;        // QORVANE_PROBE_HOST: name looked up by the network probe
    QString probeTcpHost;     // QORVANE_PROBE_TCP_HOST: host of the direct TCP probe
    int probeTcpPort = 443;   // QORVANE_PROBE_TCP_PORT
    QUrl traceUrl;            // QORVANE_TRACE_URL: latency and health check
    QUrl dohUrl;              // QORVANE_DOH_URL: DNS-over-HTTPS JSON resolver ("/resolve?name=&type=")
    QUrl ipv6EchoUrl;         // QORVANE_IPV6_URL: IPv6-only echo 1, the address as plain text
    QUrl ipv6EchoFallbackUrl; // QORVANE_IPV6_FALLBACK_URL: IPv6-only echo 2, asked when 1 gave none
    QUrl speedTestUrl;        // QORVANE_SPEEDTEST_URL: base of "__down" and "__up"
    QUrl webrtcTestUrl;       // QORVANE_WEBRTC_URL: the WebRTC leak-test page, opened in the browser
    QString mapTilesUrl;      // QORVANE_TILES_URL: @2x tiles; {s} a-d (optional), {style} dark_all/light_all,
                              // {z}/{x}/{y}
    QUrl storePageUrl;        // QORVANE_STORE_URL
    QUrl siteUrl;             // QORVANE_SITE_URL: the service's web site (its /terms and /privacy pages)
    QString supportEmail;     // QORVANE_SUPPORT_EMAIL: where feedback and diagnostic reports are mailed
    QString googleClientId;   // QORVANE_GOOGLE_CLIENT_ID: empty disables Google sign-in
    QString googleClientSecret; // QORVANE_GOOGLE_CLIENT_SECRET: the desktop client's non-confidential secret
    QUrl googleAuthorizeUrl;    // QORVANE_GOOGLE_AUTHORIZE_URL
    QUrl googleTokenUrl;        // QORVANE_GOOGLE_TOKEN_URL

    static Endpoints production();
    static Endpoints
    fromEnvironment(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

    static std::unique_ptr<Endpoints> provide(AppScope &scope);
};
