/*
 * Runs a leak test as a coroutine in three timed steps and publishes a verdict with a text to
 * show. The base class owns the run: it resets the state, reads the connection once, awaits the
 * subclass's measure() and stores the outcome. The subclasses make the requests and decide what
 * the replies mean. Both sides share a flag that the destructor clears, and the coroutines test it
 * after an await before they touch members again.
 */
#include "features/diagnostics/providers/leak_screen_controllers.h"

#include "core/async/spawn.h"
#include "features/diagnostics/providers/diagnostics_lookups.h"
#include "features/diagnostics/providers/speed_test_state.h"

#include <array>

LeakScreenController::LeakScreenController(Clock &clock, ConnectionReader &connection, QObject *parent)
    : QObject(parent), m_clock(clock), m_connection(connection) {}

// A suspended run holds its own pointer to this flag, so it can still read false after the
// controller's memory is gone.
LeakScreenController::~LeakScreenController() {
    *m_alive = false;
}

// Nothing is returned to the caller; progress and result arrive through changed().
void LeakScreenController::start() {
    spawn(runTest(), QStringLiteral("LeakScreen"));
}

QString LeakScreenController::verdict() const {
    switch (m_verdict) {
    case Verdict::Clean:
        return QStringLiteral("clean");
    case Verdict::Leak:
        return QStringLiteral("leak");
    case Verdict::Neutral:
        return QStringLiteral("neutral");
    }
    return {};
}

void LeakScreenController::setStep(int step) {
    m_step = step;
    emit changed();
}

QCoro::Task<> LeakScreenController::runTest() {
    // The test and the assignment below have no await between them, so a second start during a run
    // returns here and leaves the first undisturbed.
    if (m_status == QLatin1String("running"))
        co_return;
    // The copy lives in the coroutine frame and keeps the flag valid after the controller is
    // destroyed; reading m_alive itself would need the controller.
    const auto alive = m_alive;
    m_status = QStringLiteral("running");
    m_step = 0;
    m_text.clear();
    // During a run verdict() already reads "clean", so it carries a result only once status is
    // "done".
    m_verdict = Verdict::Clean;
    emit changed();
    // Taken once before the steps; a connect or disconnect during the run does not change how it
    // is judged.
    const bool connected = m_connection.snapshot().connected;
    Outcome outcome;
    try {
        auto task = measure(connected, alive);
        outcome = co_await std::move(task);
    } catch (const std::exception &e) {
        // A failed run proves nothing either way, so it ends as Neutral with the shortened error
        // below the message.
        outcome = {Verdict::Neutral, QStringLiteral("No se pudo completar la prueba.\n") +
                                         SpeedTestMath::shortError(QString::fromUtf8(e.what()))};
    }
    // This covers both the normal and the exception path, and must stay ahead of the first member
    // write.
    if (!*alive)
        co_return;
    // Status, verdict and text change together before one signal, so a reader never sees "done"
    // with the old text.
    m_status = QStringLiteral("done");
    m_verdict = outcome.verdict;
    m_text = outcome.text;
    emit changed();
}

// --- DNS ---

DnsLeakTestController::DnsLeakTestController(Clock &clock, ConnectionReader &connection, Services services,
                                             Timings timings, QObject *parent)
    : LeakScreenController(clock, connection, parent), m_services(std::move(services)), m_timings(timings) {}

bool DnsLeakTestController::isKnownResolverOperator(const QString &org) {
    static const std::array<QLatin1String, 7> markers{QLatin1String("cloudflare"), QLatin1String("google"),
                                                      QLatin1String("quad9"),      QLatin1String("nextdns"),
                                                      QLatin1String("1.1.1.1"),    QLatin1String("8.8.8.8"),
                                                      QLatin1String("9.9.9.9")};
    // The markers are lower case and matched anywhere in the text, so "Google LLC" matches
    // "google". A new marker must be lower case too.
    const QString lower = org.toLower();
    for (const QLatin1String &m : markers)
        if (lower.contains(m))
            return true;
    return false;
}

// Decides in a fixed order: no connection gives Neutral, then a missing operator gives Neutral,
// then the operator name decides. Connected with "Example ISP" is a Leak; connected with
// "Cloudflare, Inc." is Clean. The trace address is only shown and has no part in the verdict.
LeakScreenController::Outcome DnsLeakTestController::judge(bool connected,
                                                           const std::optional<QString> &traceIp,
                                                           const std::optional<QString> &ip,
                                                           const std::optional<QString> &org) {
    QStringList lines;
    if (traceIp)
        lines << QStringLiteral("IP Cloudflare: ") + *traceIp;
    // An operator without an address is left out of the shown lines but is still judged below.
    if (ip && org)
        lines << QStringLiteral("IP detectada: ") + *ip << QStringLiteral("Proveedor: ") + *org;
    const QString details = lines.join(QLatin1Char('\n'));
    // Each heading ends in a blank line to set off the details; with no details, trimming removes
    // that trailing space.
    auto with = [&details](const QString &head) {
        return details.isEmpty() ? head.trimmed() : head + details;
    };
    if (!connected)
        return {Verdict::Neutral, with(QStringLiteral("Conectate a la VPN para verificar fugas DNS.\n\n"))};
    // An absent operator and an empty one become the same empty text and share the next branch.
    const QString lower = org.value_or(QString()).toLower();
    // Without the operator's answer there is nothing to judge by.
    if (lower.isEmpty())
        return {Verdict::Neutral, with(QStringLiteral("No se pudo determinar el proveedor de la red.\n\n"))};
    if (!isKnownResolverOperator(lower))
        return {Verdict::Leak,
                with(QStringLiteral("Fuga DNS detectada.\nEl DNS podria estar filtrando por tu ISP.\n\n"))};
    return {Verdict::Clean,
            with(QStringLiteral("Sin fugas DNS detectadas.\nLas consultas DNS pasan por el tunel VPN.\n\n"))};
}

QCoro::Task<LeakScreenController::Outcome> DnsLeakTestController::measure(bool connected,
                                                                          std::shared_ptr<bool> alive) {
    // The client is local to the coroutine frame, so it stays alive across the awaits of both
    // requests.
    const auto client = DiagnosticsLookups::makeClient(m_clock, m_timings.requestLimit);
    setStep(1);
    co_await m_clock.sleepFor(m_timings.step1);
    // The empty outcome returned here is never shown, because runTest() tests the same flag before
    // storing it.
    if (!*alive)
        co_return Outcome{};
    auto traceTask = DiagnosticsLookups::traceIp(*client, m_services.trace);
    const std::optional<QString> traced = co_await std::move(traceTask);
    if (!*alive)
        co_return Outcome{};
    setStep(2);
    co_await m_clock.sleepFor(m_timings.step2);
    if (!*alive)
        co_return Outcome{};
    auto infoTask = DiagnosticsLookups::ipInfo(*client, m_services.ipInfo);
    const DiagnosticsLookups::IpInfo info = co_await std::move(infoTask);
    if (!*alive)
        co_return Outcome{};
    setStep(3);
    co_await m_clock.sleepFor(m_timings.step3);
    // No flag test is needed after the last pause: judge() is static and works on locals only.
    // With the default timings the pauses alone take 800 + 800 + 500 = 2100 ms.
    co_return judge(connected, traced, info.ip, info.org);
}

// --- IPv6 ---

Ipv6LeakTestController::Ipv6LeakTestController(Clock &clock, ConnectionReader &connection, Services services,
                                               Timings timings, QObject *parent)
    : LeakScreenController(clock, connection, parent), m_services(std::move(services)), m_timings(timings) {}

// Asks the first echo service in step 1 and the fallback in step 2 only if needed, with flag tests
// between so that m_services, m_timings and setStep() are not used after destruction.
QCoro::Task<LeakScreenController::Outcome> Ipv6LeakTestController::measure(bool connected,
                                                                           std::shared_ptr<bool> alive) {
    using DiagnosticsLookups::Ipv6Answer;
    const auto client = DiagnosticsLookups::makeClient(m_clock, m_timings.requestLimit);
    setStep(1);
    co_await m_clock.sleepFor(m_timings.step1);
    if (!*alive)
        co_return Outcome{};
    auto firstTask = DiagnosticsLookups::ipv6Echo(*client, m_services.echo);
    DiagnosticsLookups::Ipv6Echo echo = co_await std::move(firstTask);
    if (!*alive)
        co_return Outcome{};
    setStep(2);
    co_await m_clock.sleepFor(m_timings.step2);
    if (!*alive)
        co_return Outcome{};
    if (echo.answer != Ipv6Answer::Address) {
        auto secondTask = DiagnosticsLookups::ipv6Echo(*client, m_services.echoFallback);
        const DiagnosticsLookups::Ipv6Echo second = co_await std::move(secondTask);
        if (!*alive)
            co_return Outcome{};
        // A silent fallback keeps the first result. NoAddress then NoAnswer stays NoAddress;
        // NoAnswer then NoAddress becomes NoAddress.
        if (second.answer != Ipv6Answer::NoAnswer)
            echo = second;
    }
    setStep(3);
    co_await m_clock.sleepFor(m_timings.step3);
    const bool found = echo.answer == Ipv6Answer::Address;
    // Tested before the leak branch, because without the VPN an IPv6 address is expected and is
    // only reported.
    if (!connected)
        co_return Outcome{Verdict::Neutral,
                          found ? QStringLiteral("Tu IPv6 es: ") + echo.address +
                                      QStringLiteral("\nConectate a la VPN para verificar proteccion.")
                                : QStringLiteral("IPv6 no disponible en tu red.\nConectate a la VPN para una "
                                                 "prueba completa.")};
    if (found)
        co_return Outcome{Verdict::Leak,
                          QStringLiteral("Fuga IPv6 detectada.\nDireccion IPv6 expuesta: ") + echo.address +
                              QStringLiteral("\n\nTu trafico IPv6 no esta siendo tunelizado.")};
    // Neither service could tell: a time-out or a refused status proves nothing either way.
    if (echo.answer == Ipv6Answer::NoAnswer)
        co_return Outcome{Verdict::Neutral, QStringLiteral("No se pudo comprobar IPv6.\nLos servicios de "
                                                           "prueba no respondieron.")};
    // Only NoAddress is left at this point: Address and NoAnswer have returned above.
    co_return Outcome{Verdict::Clean,
                      QStringLiteral("IPv6 protegido.\nNo se detecta trafico IPv6 fuera del "
                                     "tunel.\n\nTu conexion VPN esta protegiendo el trafico IPv6.")};
}
