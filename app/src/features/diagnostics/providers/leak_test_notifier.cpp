/*
 * Runs the IP, DNS and WebRTC checks, singly or one after another, and keeps their results in one
 * state object. A run method marks its test as running, gathers what it can through awaited
 * requests, passes that to a static judge function and stores the verdict through a setter that
 * emits changed(). The judges use no member state, so they can be called without any network. The
 * run methods hold a copy of the flag cleared by the destructor and test it after an await before
 * writing results.
 */
#include "features/diagnostics/providers/leak_test_notifier.h"

#include "core/async/spawn.h"
#include "core/config/endpoints.h"
#include "features/diagnostics/providers/diagnostics_lookups.h"
#include "features/diagnostics/providers/speed_test_state.h"

#include <QRandomGenerator>
#include <QUrlQuery>

#include <array>

namespace {

const QString kTag = QStringLiteral("LeakTests");

SingleTestResult running() {
    // The detail is empty, so the text of the previous run disappears as soon as a test starts
    // again.
    return {LeakTestStatus::Running, std::nullopt};
}

} // namespace

int LeakTestState::passedCount() const {
    int n = 0;
    for (const SingleTestResult *r : {&ipTest, &dnsTest, &webrtcTest})
        n += r->status == LeakTestStatus::Passed ? 1 : 0;
    return n;
}

LeakTestNotifier::LeakTestNotifier(Clock &clock, ConnectionReader &connection, Services services,
                                   Timings timings, QObject *parent)
    : QObject(parent), m_clock(clock), m_connection(connection), m_services(std::move(services)),
      m_timings(timings) {}

// Runs still suspended share this flag and drop their result when they resume and find it false.
LeakTestNotifier::~LeakTestNotifier() {
    *m_alive = false;
}

std::unique_ptr<LeakTestNotifier> LeakTestNotifier::provide(AppScope &scope) {
    const Endpoints &e = scope.get<Endpoints>();
    // The fields are filled by position, so this order must match the declaration of Services. The
    // primary IP-information URL serves twice: as the second address echo and as the source of the
    // operator name.
    Services s{{e.ipEchoUrl, e.ipInfoPrimaryUrl, e.ipEchoLeakTestUrl},
               e.traceUrl,
               e.ipInfoPrimaryUrl,
               e.dohUrl,
               e.webAppHost,
               e.webrtcTestUrl};
    return std::make_unique<LeakTestNotifier>(scope.clock(), scope.get<ConnectionReader>(), std::move(s));
}

// Compares the address seen from outside with the tunnel's and the real one. Seen equal to the
// tunnel's passes; equal to the real one only fails; equal to neither passes if the real one is
// known, and stays Idle if it is not.
SingleTestResult LeakTestNotifier::judgeIp(const ConnectionSnapshot &c,
                                           const std::optional<QString> &observed) {
    if (!observed)
        return {LeakTestStatus::Idle, QStringLiteral("No se pudo detectar tu dirección IP")};
    if (!c.connected)
        return {LeakTestStatus::Idle, QStringLiteral("Tu IP: ") + *observed +
                                          QStringLiteral("\nConéctate a la VPN para verificar fugas")};
    QString detail = QStringLiteral("IP detectada: ") + *observed;
    if (c.vpnIp)
        detail += QStringLiteral("\nIP VPN: ") + *c.vpnIp;
    // An unknown address never counts as seen. If tunnel and real address are the same, seenVpn
    // wins and the test passes.
    const bool seenVpn = c.vpnIp && *c.vpnIp == *observed;
    const bool seenReal = c.realIp && *c.realIp == *observed;
    if (!seenVpn && seenReal)
        return {LeakTestStatus::Failed, detail + QStringLiteral("\n¡Tu IP real se está filtrando!")};
    // Hidden only where there is something to compare with: the tunnel's address was seen, or the
    // real one is known and was not.
    if (seenVpn || c.realIp)
        return {LeakTestStatus::Passed, detail + QStringLiteral("\nTu IP real está oculta")};
    return {LeakTestStatus::Idle,
            detail + QStringLiteral("\nNo se puede comprobar: tu IP real es desconocida")};
}

bool LeakTestNotifier::hasResolverMarker(const QString &entry) {
    static const std::array<QLatin1String, 12> markers{
        QLatin1String("1.1.1.1"), QLatin1String("1.0.0.1"), QLatin1String("8.8.8.8"),
        QLatin1String("8.8.4.4"), QLatin1String("9.9.9.9"), QLatin1String("149.112.112.112"),
        QLatin1String("10.0.0."), QLatin1String("10.10."),  QLatin1String("cloudflare"),
        QLatin1String("google"),  QLatin1String("quad9"),   QLatin1String("nextdns")};
    const QString lower = entry.toLower();
    for (const QLatin1String &m : markers)
        if (lower.contains(m))
            return true;
    return false;
}

// Turns the collected entries into a list for display, then gives a verdict only if the operator
// entry is among them. The list is part of the detail in both the neutral and the decided case.
SingleTestResult LeakTestNotifier::judgeDns(const QStringList &entries, bool operatorEntry) {
    if (entries.isEmpty())
        return {LeakTestStatus::Idle, QStringLiteral("No se pudo identificar el resolver DNS")};
    QString detail = QStringLiteral("Resolvers DNS detectados:\n");
    QStringList lines;
    for (const QString &e : entries)
        lines << QStringLiteral("  - ") + e;
    detail += lines.join(QLatin1Char('\n'));
    // The first two entries name their own resolver; only the exit operator can tell anything.
    if (!operatorEntry)
        return {LeakTestStatus::Idle,
                detail + QStringLiteral("\nNo se pudo determinar el operador de la red")};
    // One entry without a marker fails the test. The Cloudflare and Google entries carry markers
    // in their fixed text, so the verdict turns on the operator entry: one that ends in "(Example
    // ISP)" and holds no marker gives Failed.
    const bool passed = std::all_of(entries.begin(), entries.end(), hasResolverMarker);
    if (passed)
        return {LeakTestStatus::Passed,
                detail + QStringLiteral("\nLas consultas DNS pasan por el túnel VPN")};
    return {LeakTestStatus::Failed, detail + QStringLiteral("\nEs posible que el DNS se filtre por tu ISP")};
}

QCoro::Task<std::optional<QString>> LeakTestNotifier::fetchExternalIp() {
    const auto client = DiagnosticsLookups::makeClient(m_clock, m_timings.requestLimit);
    // The services are asked one at a time and the first address ends the loop; a later one is
    // contacted only after the earlier ones gave nothing, each with its own time limit.
    for (const QUrl &url : m_services.ipEchoes) {
        auto task = DiagnosticsLookups::echoIp(*client, url);
        const std::optional<QString> ip = co_await std::move(task);
        if (ip)
            co_return ip;
    }
    co_return std::nullopt;
}

// Builds the list in three independent steps. A step that fails adds no entry and the next one
// still runs, so the result may hold from none to three entries.
QCoro::Task<LeakTestNotifier::DnsEntries> LeakTestNotifier::fetchDnsResolvers() {
    const auto client = DiagnosticsLookups::makeClient(m_clock, m_timings.requestLimit);
    DnsEntries out;
    auto traceTask = DiagnosticsLookups::traceIp(*client, m_services.trace);
    const std::optional<QString> traced = co_await std::move(traceTask);
    if (traced)
        out.entries << QStringLiteral("Cloudflare (1.1.1.1) - ") + *traced;

    // The upper bound is exclusive, giving 0 to 999998. A name such as "test-42." plus the probe
    // domain seldom repeats, so a resolver is unlikely to answer it from its cache.
    const quint32 n = QRandomGenerator::global()->bounded(999999u);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("name"),
                       QStringLiteral("test-%1.%2").arg(n).arg(m_services.probeDomain));
    query.addQueryItem(QStringLiteral("type"), QStringLiteral("A"));
    try {
        auto task = client->send(HttpRequest::get(m_services.doh.toString(), query));
        const HttpResponse reply = co_await std::move(task);
        // Only the status counts and the body is not read, so the entry says that the resolver
        // service replied, not what it resolved.
        if (reply.status == 200)
            out.entries << QStringLiteral("Google DNS (8.8.8.8)");
    } catch (const std::exception &) {
    }

    auto infoTask = DiagnosticsLookups::ipInfo(*client, m_services.ipInfo);
    const DiagnosticsLookups::IpInfo info = co_await std::move(infoTask);
    // Both parts are needed for the entry. The flag is set only together with it, which is how
    // judgeDns() knows that the list holds something it can judge.
    if (info.ip && info.org) {
        out.entries << *info.ip + QStringLiteral(" (") + *info.org + QStringLiteral(")");
        out.operatorEntry = true;
    }
    co_return out;
}

QCoro::Task<> LeakTestNotifier::runIpTest() {
    const auto alive = m_alive;
    setIp(running());
    // Taken before the request, so the observed address is compared with the addresses known at
    // the start, even if the connection changes meanwhile.
    const ConnectionSnapshot c = m_connection.snapshot();
    try {
        auto task = fetchExternalIp();
        const std::optional<QString> observed = co_await std::move(task);
        // If the notifier has gone the result is dropped, since the setter would write to a
        // destroyed object.
        if (*alive)
            setIp(judgeIp(c, observed));
    } catch (const std::exception &e) {
        if (*alive)
            setIp({LeakTestStatus::Failed, QStringLiteral("Error en test IP: ") +
                                               SpeedTestMath::shortError(QString::fromUtf8(e.what()))});
    }
}

QCoro::Task<> LeakTestNotifier::runDnsTest() {
    const auto alive = m_alive;
    setDns(running());
    // Without the VPN the test ends before any request is sent.
    if (!m_connection.snapshot().connected) {
        setDns({LeakTestStatus::Idle, QStringLiteral("Conéctate a la VPN para verificar fugas DNS")});
        co_return;
    }
    try {
        auto task = fetchDnsResolvers();
        const DnsEntries found = co_await std::move(task);
        if (*alive)
            setDns(judgeDns(found.entries, found.operatorEntry));
    } catch (const std::exception &e) {
        if (*alive)
            setDns({LeakTestStatus::Failed, QStringLiteral("Error en test DNS: ") +
                                                SpeedTestMath::shortError(QString::fromUtf8(e.what()))});
    }
}

QCoro::Task<> LeakTestNotifier::runWebrtcTest() {
    const auto alive = m_alive;
    setWebrtc(running());
    // The flag test after this pause must come first, because the connection is read only then; a
    // connect or disconnect during the wait therefore decides which text is shown.
    co_await m_clock.sleepFor(m_timings.webrtcWait);
    if (!*alive)
        co_return;
    // Nothing is measured here: the verdict stays neutral and points to the browser test.
    if (m_connection.snapshot().connected)
        setWebrtc(
            {LeakTestStatus::Idle,
             QStringLiteral("WebRTC: sin comprobar\nLas apps nativas no exponen WebRTC.\nNo disponible en "
                            "app nativa.\nPara una prueba completa, abre el\ntest en el navegador.")});
    else
        setWebrtc({LeakTestStatus::Idle, QStringLiteral("Conéctate a la VPN para verificar WebRTC")});
}

// Awaits the three tests in turn, so their requests do not overlap and the results appear in the
// order IP, DNS, WebRTC. A second call during a full run returns at once.
QCoro::Task<> LeakTestNotifier::runAllTests() {
    if (m_state.isRunningAll)
        co_return;
    const auto alive = m_alive;
    // The reset also clears isRunningAll, so the flag has to be set after it. Both happen before
    // the first signal, so no reader sees the old results in a new run.
    m_state = LeakTestState{};
    m_state.isRunningAll = true;
    emit changed();
    auto ip = runIpTest();
    co_await std::move(ip);
    // Each awaited test may return because the notifier was destroyed, so the flag is tested
    // before the next member call.
    if (!*alive)
        co_return;
    auto dns = runDnsTest();
    co_await std::move(dns);
    if (!*alive)
        co_return;
    auto webrtc = runWebrtcTest();
    co_await std::move(webrtc);
    if (!*alive)
        co_return;
    // Cleared only after the last test; until then summary() stays empty.
    m_state.isRunningAll = false;
    emit changed();
}

// The start methods are the entry points for QML. They return at once without a result, which
// arrives later through the properties and changed().
void LeakTestNotifier::startIpTest() {
    spawn(runIpTest(), kTag);
}
void LeakTestNotifier::startDnsTest() {
    spawn(runDnsTest(), kTag);
}
void LeakTestNotifier::startWebrtcTest() {
    spawn(runWebrtcTest(), kTag);
}
void LeakTestNotifier::startAll() {
    spawn(runAllTests(), kTag);
}

// The order of the tests matters: nothing is reported while all results are idle or a full run is
// going, and one failure outweighs any passes. Passed, Passed, Idle gives "incomplete"; Passed,
// Failed, Idle gives "someFailed".
QString LeakTestNotifier::summary() const {
    const std::array<const SingleTestResult *, 3> all{&m_state.ipTest, &m_state.dnsTest, &m_state.webrtcTest};
    const bool allIdle =
        std::all_of(all.begin(), all.end(), [](auto *r) { return r->status == LeakTestStatus::Idle; });
    if (allIdle || m_state.isRunningAll)
        return {};
    if (m_state.passedCount() == 3)
        return QStringLiteral("allPassed");
    if (std::any_of(all.begin(), all.end(), [](auto *r) { return r->status == LeakTestStatus::Failed; }))
        return QStringLiteral("someFailed");
    return QStringLiteral("incomplete");
}

// These texts are what the status properties expose, so renaming one changes what QML compares
// against.
QString LeakTestNotifier::statusName(LeakTestStatus status) {
    switch (status) {
    case LeakTestStatus::Idle:
        return QStringLiteral("idle");
    case LeakTestStatus::Running:
        return QStringLiteral("running");
    case LeakTestStatus::Passed:
        return QStringLiteral("passed");
    case LeakTestStatus::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

// The setters replace the whole result, status and detail together, before the signal, so a reader
// never gets a new status with an old text.
void LeakTestNotifier::setIp(SingleTestResult r) {
    m_state.ipTest = std::move(r);
    emit changed();
}
void LeakTestNotifier::setDns(SingleTestResult r) {
    m_state.dnsTest = std::move(r);
    emit changed();
}
void LeakTestNotifier::setWebrtc(SingleTestResult r) {
    m_state.webrtcTest = std::move(r);
    emit changed();
}
