/*
 * Runs the checklist one entry at a time, then tries a fixed set of ports on two regions' servers,
 * and turns the results into QML rows and a text report. runAllTests() leads: it marks an entry as
 * running, gets a verdict from check() and writes it back through mark(), which tells the screen.
 * check() asks the connection, leak, kill switch and speed services, and leaves the longer checks
 * to checkIpv6() and checkSpeed(). A shared alive flag lets a suspended run notice that the
 * controller is gone. The report and row builders only read what a run has stored.
 */
#include "features/diagnostics/providers/diagnostics_controller.h"

#include "core/async/spawn.h"
#include "data/services/tcp_prober.h"
#include "features/diagnostics/providers/diagnostics_lookups.h"
#include "features/diagnostics/providers/leak_test_notifier.h"
#include "features/diagnostics/providers/speed_test_notifier.h"
#include "shared/providers/server_catalog.h"
#include "shared/services/kill_switch.h"
#include "shared/services/link_opener.h"

#include <QVariantMap>

namespace {

const QString kTag = QStringLiteral("Diagnostics");
const QString kConnectFirst = QStringLiteral("Conéctate a la VPN para comprobarlo");
const QString kNotDetermined = QStringLiteral("No se pudo comprobar");

// The name is only for display; the country code picks the host from the catalogue.
struct ServerTarget {
    QString name;
    QString countryCode;
};
const ServerTarget kServers[] = {{QStringLiteral("Europe (NL)"), QStringLiteral("NL")},
                                 {QStringLiteral("US East (NY)"), QStringLiteral("US")}};

struct PortTarget {
    QString label;
    int port;
};
// Tried in this order for each server, so two servers give eight results per run.
const PortTarget kPorts[] = {{QStringLiteral("Standard Port"), 443},
                             {QStringLiteral("Restricted Port"), 8443},
                             {QStringLiteral("CDN Endpoint"), 80},
                             {QStringLiteral("Hysteria2 Port"), 36712}};

using Verdict = std::pair<TestStatus, QString>;

} // namespace

DiagnosticsController::DiagnosticsController(Parts parts, Timings timings, QObject *parent)
    : QObject(parent), m_parts(std::make_unique<Parts>(std::move(parts))), m_timings(timings) {}

// Suspended runs hold the same flag through their own shared_ptr, so they can still read it once
// the controller's members are destroyed.
DiagnosticsController::~DiagnosticsController() {
    *m_alive = false;
}

// The order here is the order in which the entries run and are shown. Each id must have its branch
// in check(), because an id not compared there falls through to the speed test.
QList<DiagnosticTest> DiagnosticsController::buildInitialTests() {
    auto t = [](const char *id, const QString &title, const QString &description) {
        return DiagnosticTest{QString::fromLatin1(id), title, description, TestStatus::Pending, std::nullopt};
    };
    return {t("vpn_connection", QStringLiteral("Conexión VPN"),
              QStringLiteral("Verifica que el túnel cifrado está establecido")),
            t("dns_leak", QStringLiteral("Protección DNS"),
              QStringLiteral("Comprueba que las consultas DNS pasan por la VPN")),
            t("ip_leak", QStringLiteral("Protección IP"),
              QStringLiteral("Confirma que tu IP real no está expuesta")),
            t("webrtc_leak", QStringLiteral("Protección WebRTC"),
              QStringLiteral("Verifica que WebRTC no expone tu IP local")),
            t("ipv6_leak", QStringLiteral("Protección IPv6"),
              QStringLiteral("Comprueba que el tráfico IPv6 se gestiona correctamente")),
            t("kill_switch", QStringLiteral("Kill Switch"),
              QStringLiteral("Verifica que el kill switch está activo y funcional")),
            t("speed_test", QStringLiteral("Test de velocidad"),
              QStringLiteral("Mide descarga, subida y latencia"))};
}

void DiagnosticsController::runAll() {
    spawn(runAllTests(), kTag);
}

QCoro::Task<> DiagnosticsController::runAllTests() {
    // One run at a time: a second call returns at once and leaves the current run's results alone.
    if (m_running)
        co_return;
    // A copy of the pointer, not of the value, so the destructor's change is seen here after each
    // wait.
    const auto alive = m_alive;
    m_running = true;
    m_finished = false;
    // Results of the last run are cleared before the first signal, so old speed or port figures
    // never stand beside a fresh checklist.
    m_speed.reset();
    m_servers.clear();
    m_tests = buildInitialTests();
    emit changed();

    for (int i = 0; i < m_tests.size(); ++i) {
        mark(i, TestStatus::Running);
        // The two pauses add 700 ms to each entry with the default timings, so the seven entries
        // take at least 4.9 s, however quickly their checks answer.
        co_await m_parts->clock.sleepFor(m_timings.entryRunning);
        if (!*alive)
            co_return;
        // check() takes the id by reference into m_tests, so the list must not be replaced while
        // it still reads it; its branches read the id only before their first wait.
        auto task = check(m_tests[i].id);
        const Verdict verdict = co_await std::move(task);
        if (!*alive)
            co_return;
        // The signal sent here also announces m_speed, which checkSpeed() has set without a signal
        // of its own.
        mark(i, verdict.first, verdict.second);
        co_await m_parts->clock.sleepFor(m_timings.entryAfter);
        if (!*alive)
            co_return;
    }
    // The run still counts as running during the port tests; finished turns true only after them.
    auto ports = runServerConnectivity(alive);
    co_await std::move(ports);
    if (!*alive)
        co_return;
    m_running = false;
    m_finished = true;
    emit changed();
}

QCoro::Task<Verdict> DiagnosticsController::check(const QString &id) {
    // Taken anew for each entry, so a connection lost halfway through a run shows in the entries
    // that follow.
    const ConnectionSnapshot c = m_parts->connection.snapshot();
    if (id == QLatin1String("vpn_connection")) {
        if (!c.connected)
            co_return Verdict{TestStatus::Failed, QStringLiteral("Sin conexión VPN")};
        co_return Verdict{TestStatus::Passed, c.protocol.isEmpty()
                                                  ? QStringLiteral("Conectado")
                                                  : QStringLiteral("Conectado via ") + c.protocol};
    }
    // Both entries share a path: without a VPN connection they are skipped rather than failed, as
    // there is no tunnel to judge.
    if (id == QLatin1String("dns_leak") || id == QLatin1String("ip_leak")) {
        if (!c.connected)
            co_return Verdict{TestStatus::Skipped, kConnectFirst};
        const bool dns = id == QLatin1String("dns_leak");
        auto task = dns ? m_parts->leaks.runDnsTest() : m_parts->leaks.runIpTest();
        co_await std::move(task);
        // The task itself brings no verdict; it is read from the leak notifier's state once the
        // test has ended. A status other than Passed or Failed becomes Skipped with the "could not
        // check" text.
        const LeakTestStatus s =
            dns ? m_parts->leaks.state().dnsTest.status : m_parts->leaks.state().ipTest.status;
        if (s == LeakTestStatus::Passed)
            co_return Verdict{TestStatus::Passed, dns ? QStringLiteral("DNS resuelve a traves del tunel VPN")
                                                      : QStringLiteral("IP real oculta correctamente")};
        if (s == LeakTestStatus::Failed)
            co_return Verdict{TestStatus::Failed,
                              dns ? QStringLiteral("Es posible que el DNS se filtre por tu ISP")
                                  : QStringLiteral("Tu IP real se está filtrando")};
        co_return Verdict{TestStatus::Skipped, kNotDetermined};
    }
    // No check is made for this entry, so it is skipped whether or not the VPN is connected.
    if (id == QLatin1String("webrtc_leak"))
        co_return Verdict{TestStatus::Skipped,
                          QStringLiteral("No se puede comprobar desde la app; usa el test "
                                         "en el navegador")};
    if (id == QLatin1String("ipv6_leak")) {
        if (!c.connected)
            co_return Verdict{TestStatus::Skipped, kConnectFirst};
        auto task = checkIpv6();
        const Verdict v = co_await std::move(task);
        co_return v;
    }
    // The verdict rests on enabled() alone and does not ask for a connection, so it is also given
    // while disconnected.
    if (id == QLatin1String("kill_switch")) {
        if (m_parts->killSwitch.enabled())
            co_return Verdict{TestStatus::Passed, QStringLiteral("Kill switch activo y listo")};
        co_return Verdict{TestStatus::Failed, QStringLiteral("Kill switch desactivado")};
    }
    // What remains is the speed test, which runs with or without the VPN.
    auto task = checkSpeed();
    const Verdict v = co_await std::move(task);
    co_return v;
}

QCoro::Task<Verdict> DiagnosticsController::checkIpv6() {
    // Held in a local for the whole lookup, because the task works with a reference to it.
    const auto client = DiagnosticsLookups::makeClient(m_parts->clock, m_timings.ipv6Limit);
    auto task = DiagnosticsLookups::ipv6Lookup(*client, m_parts->ipv6Echo, m_parts->ipv6EchoFallback);
    const DiagnosticsLookups::Ipv6Echo echo = co_await std::move(task);
    switch (echo.answer) {
    case DiagnosticsLookups::Ipv6Answer::Address:
        co_return Verdict{TestStatus::Failed, QStringLiteral("IPv6 expuesta: ") + echo.address};
    case DiagnosticsLookups::Ipv6Answer::NoAddress:
        co_return Verdict{TestStatus::Passed, QStringLiteral("IPv6 deshabilitado o tunelizado")};
    // Silence proves neither exposure nor protection, so it ends as Skipped and not as Passed.
    case DiagnosticsLookups::Ipv6Answer::NoAnswer:
        break;
    }
    co_return Verdict{TestStatus::Skipped, kNotDetermined};
}

QCoro::Task<Verdict> DiagnosticsController::checkSpeed() {
    const auto alive = m_alive;
    SpeedTestNotifier &speed = m_parts->speed;
    // A complete result already held by the speed notifier is reused, and no new measurement is
    // started.
    if (!speed.state().hasCompleteResult()) {
        // A run started from the section is waited for rather than counted as a failure.
        auto run = speed.runOrAwait();
        co_await std::move(run);
        // This verdict is never shown: runAllTests() sees the same flag and stops before writing
        // it.
        if (!*alive)
            co_return Verdict{TestStatus::Failed, QString()};
    }
    const SpeedTestState &s = speed.state();
    if (!s.hasCompleteResult())
        co_return Verdict{TestStatus::Failed, QStringLiteral("No se pudo completar el test de velocidad")};
    // The three values are read without further tests, relying on hasCompleteResult() to be true
    // only when all are present.
    m_speed = SpeedResult{*s.downloadMbps, *s.uploadMbps, *s.pingMs};
    // One decimal for the rates: 93.46 down, 12.04 up and a ping of 18 give "↓ 93.5 Mbps  ↑ 12.0
    // Mbps  18ms".
    co_return Verdict{TestStatus::Passed, QStringLiteral("↓ %1 Mbps  ↑ %2 Mbps  %3ms")
                                              .arg(QString::number(*s.downloadMbps, 'f', 1),
                                                   QString::number(*s.uploadMbps, 'f', 1))
                                              .arg(*s.pingMs)};
}

// Takes the flag by value, so the coroutine keeps it alive by itself. Results are gathered in a
// local list and published once at the end; until then the screen has no server rows.
QCoro::Task<> DiagnosticsController::runServerConnectivity(std::shared_ptr<bool> alive) {
    const QList<ServerModel> catalogue = m_parts->catalog.currentList().value_or(QList<ServerModel>());
    QList<ServerConnectivityResult> results;
    for (const ServerTarget &server : kServers) {
        QString host;
        // The first server of the region with a host name is taken, and case does not matter: "nl"
        // matches "NL". With no match the host stays empty.
        for (const ServerModel &m : catalogue) {
            if (m.countryCode.compare(server.countryCode, Qt::CaseInsensitive) == 0 &&
                !m.hostname.isEmpty()) {
                host = m.hostname;
                break;
            }
        }
        ServerConnectivityResult r{server.name, {}};
        for (const PortTarget &port : kPorts) {
            // The pause comes before every port, also those that will not be tried, so eight ports
            // take at least 1.2 s with the default timings.
            co_await m_parts->clock.sleepFor(m_timings.perPort);
            if (!*alive)
                co_return;
            // Without a host the result stays untested, closed and at latency 0, which the report
            // shows as N/A rather than as a failure.
            PortResult p{port.label, port.port, 0, false, !host.isEmpty()};
            if (p.tested) {
                auto probe = m_parts->prober.connectTime(host, port.port, m_timings.portLimit);
                const std::optional<int> ms = co_await std::move(probe);
                if (!*alive)
                    co_return;
                // An empty answer from the prober means the port did not open; its latency is then
                // stored as 0, so read it only when open is true.
                p.open = ms.has_value();
                p.latencyMs = ms.value_or(0);
            }
            r.ports << p;
        }
        results << r;
    }
    m_servers = results;
    emit changed();
}

// The index must lie within m_tests. Without a detail the entry keeps the one it has.
void DiagnosticsController::mark(int index, TestStatus status, std::optional<QString> detail) {
    // The list is replaced, never changed in place, so a reader never sees half an update.
    QList<DiagnosticTest> next = m_tests;
    next[index] = next[index].copyWith(status, std::move(detail));
    m_tests = next;
    emit changed();
}

// Works only from its arguments, so the same input gives the same text. The speed section is left
// out when there is no result, while the server heading is written even over an empty list.
QString DiagnosticsController::reportText(const QList<DiagnosticTest> &tests,
                                          const std::optional<SpeedResult> &speed,
                                          const QList<ServerConnectivityResult> &servers,
                                          const QDateTime &generated) {
    QStringList lines;
    lines << QStringLiteral("Qorvane Diagnostic Report")
          << QStringLiteral("Generated: ") + generated.toString(Qt::ISODateWithMs) << QString()
          << QStringLiteral("--- Test Results ---");
    for (const DiagnosticTest &t : tests) {
        const QString mark = t.status == TestStatus::Passed    ? QStringLiteral("PASS")
                             : t.status == TestStatus::Skipped ? QStringLiteral("SKIP")
                                                               : QStringLiteral("FAIL");
        QString line = QStringLiteral("[") + mark + QStringLiteral("] ") + t.title;
        if (t.detail)
            line += QStringLiteral(": ") + *t.detail;
        lines << line;
    }
    if (speed) {
        lines << QString() << QStringLiteral("--- Speed Test ---")
              << QStringLiteral("Download: ") + QString::number(speed->downloadMbps, 'f', 1) +
                     QStringLiteral(" Mbps")
              << QStringLiteral("Upload: ") + QString::number(speed->uploadMbps, 'f', 1) +
                     QStringLiteral(" Mbps")
              << QStringLiteral("Latency: ") + QString::number(speed->latencyMs) + QStringLiteral("ms");
    }
    lines << QString() << QStringLiteral("--- Server Connectivity ---");
    for (const ServerConnectivityResult &s : servers) {
        lines << s.serverName;
        for (const PortResult &p : s.ports) {
            const QString verdict =
                !p.tested ? QStringLiteral("N/A")
                : p.open  ? QStringLiteral("OK ") + QString::number(p.latencyMs) + QStringLiteral("ms")
                          : QStringLiteral("FAIL ");
            // A port that answered in 35 ms reads "  Standard Port (:443) - OK 35ms".
            lines << QStringLiteral("  %1 (:%2) - ").arg(p.label).arg(p.port) + verdict;
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void DiagnosticsController::sendReport() {
    // Uses whatever is stored at this moment; before the port tests have ended the server section
    // has no entries.
    const QString text = reportText(m_tests, m_speed, m_servers, m_parts->clock.wallNow().toLocalTime());
    // The link opener checks the link and does nothing with one it cannot open.
    m_parts->links.mailSupport(QStringLiteral("Qorvane Diagnostic Report"), text);
}

QString DiagnosticsController::statusName(TestStatus status) {
    // There is no default case, so a compiler with switch warnings on points here when a status is
    // added. The empty string is left for values outside the enum.
    switch (status) {
    case TestStatus::Pending:
        return QStringLiteral("pending");
    case TestStatus::Running:
        return QStringLiteral("running");
    case TestStatus::Passed:
        return QStringLiteral("passed");
    case TestStatus::Failed:
        return QStringLiteral("failed");
    case TestStatus::Skipped:
        return QStringLiteral("skipped");
    }
    return {};
}

// Built anew on each read. A missing detail becomes an empty string, so QML gets a string in every
// row.
QVariantList DiagnosticsController::testRows() const {
    QVariantList rows;
    for (const DiagnosticTest &t : m_tests)
        rows << QVariantMap{{"id", t.id},
                            {"title", t.title},
                            {"description", t.description},
                            {"status", statusName(t.status)},
                            {"detail", t.detail.value_or(QString())}};
    return rows;
}

// Empty without a speed result, and a bare number otherwise; the unit is left to the caller, as in
// the two methods below.
QString DiagnosticsController::summaryDownload() const {
    return m_speed ? QString::number(m_speed->downloadMbps, 'f', 1) : QString();
}
QString DiagnosticsController::summaryUpload() const {
    return m_speed ? QString::number(m_speed->uploadMbps, 'f', 1) : QString();
}
QString DiagnosticsController::summaryLatency() const {
    return m_speed ? QString::number(m_speed->latencyMs) : QString();
}

QVariantList DiagnosticsController::serverRows() const {
    QVariantList rows;
    for (const ServerConnectivityResult &s : m_servers) {
        QVariantList ports;
        bool allOpen = true;
        for (const PortResult &p : s.ports) {
            // An untested port has open set to false, so a server without a host never counts as
            // all open. One closed port among four is enough to clear the flag.
            allOpen = allOpen && p.open;
            ports << QVariantMap{{"label", p.label},
                                 {"port", p.port},
                                 {"latency", p.latencyMs},
                                 {"open", p.open},
                                 {"tested", p.tested}};
        }
        rows << QVariantMap{{"name", s.serverName}, {"allOpen", allOpen}, {"ports", ports}};
    }
    return rows;
}
