/*
 * Drives the connect sequence as a coroutine bound to one visit of the screen. open() and retry()
 * go through start(), which spawns run(); run() awaits sequence() and turns an exception into the
 * Error step. The coroutines carry the token of their visit and test it before touching the step
 * or navigating. outcome() may park on a completion in m_waiters, which close() and the destructor
 * release with false so that no coroutine stays suspended there.
 */
#include "features/onboarding/providers/auto_connect_notifier.h"

#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "features/onboarding/providers/auto_connect_services.h"
#include "features/onboarding/providers/onboarding_notifier.h"

namespace {
const QString kTag = QStringLiteral("ONBOARDING");
const QString kHome = QStringLiteral("/home");

// Thrown inside the sequence so that every failure ends in one place.
struct StoreWriteFailed : std::runtime_error {
    StoreWriteFailed() : std::runtime_error("onboarding state not stored") {}
};
} // namespace

AutoConnectNotifier::AutoConnectNotifier(AutoConnectServices &services, OnboardingNotifier &onboarding,
                                         Clock &clock, Navigate navigate, Timings timings, QObject *parent)
    : QObject(parent), m_services(services), m_onboarding(onboarding), m_clock(clock),
      m_navigate(std::move(navigate)), m_timings(timings) {}

AutoConnectNotifier::~AutoConnectNotifier() {
    // The visit is closed before the waiters wake, so a coroutine resumed here already finds its
    // token out of date.
    m_visit.close();
    wakeWaiters();
}

void AutoConnectNotifier::setStep(AutoConnectStep step, const QString &message) {
    // The message is part of the comparison. Steps set without one pass an empty string, so
    // leaving Error also clears the old text.
    if (step == m_step && message == m_errorMessage)
        return;
    m_step = step;
    m_errorMessage = message;
    emit changed();
}

void AutoConnectNotifier::open() {
    m_visit.open();
    // goToDashboard() leaves this set, which blocks retry() and a second press until the next
    // open().
    m_leaving = false;
    start();
}

void AutoConnectNotifier::close() {
    m_visit.close();
    wakeWaiters();
}

void AutoConnectNotifier::retry() {
    if (!m_visit.isShown() || m_step != AutoConnectStep::Error || m_leaving)
        return;
    start();
}

void AutoConnectNotifier::goToDashboard() {
    if (!m_visit.isShown() || m_step != AutoConnectStep::Error || m_leaving)
        return;
    m_leaving = true;
    spawn(leaveForDashboard(m_visit.token()), kTag);
}

void AutoConnectNotifier::start() {
    setStep(AutoConnectStep::Searching);
    spawn(run(m_visit.token()), kTag);
}

void AutoConnectNotifier::wakeWaiters() {
    // The list is emptied before anything completes, so code resumed by complete() cannot change
    // it under the loop.
    const QList<Completion<bool>> waiters = std::exchange(m_waiters, {});
    for (const Completion<bool> &waiter : waiters)
        waiter.complete(false);
}

QCoro::Task<> AutoConnectNotifier::run(ScreenVisit::Token visit) {
    try {
        auto steps = sequence(visit);
        co_await std::move(steps);
        co_return;
    } catch (const std::exception &e) {
        // A failure that belongs to an earlier visit is dropped without a log entry or a step
        // change.
        if (!visit.isCurrent())
            co_return;
        DebugLog::instance().error(kTag, QStringLiteral("autoConnect: fallo inesperado"), e);
    } catch (...) {
        if (!visit.isCurrent())
            co_return;
        DebugLog::instance().error(kTag, QStringLiteral("autoConnect: fallo inesperado"));
    }
    setStep(AutoConnectStep::Error, kUnexpected);
}

QCoro::Task<> AutoConnectNotifier::sequence(ScreenVisit::Token visit) {
    co_await m_clock.sleepFor(m_timings.beforeSearch);
    if (!visit.isCurrent())
        co_return;

    // The refresh reports no failure of its own; a load that leaves nothing to pick shows up below
    // as an empty server.
    auto refresh = m_services.refreshServers();
    co_await std::move(refresh);
    auto pick = m_services.selectBestServer();
    const std::optional<ServerModel> server = co_await std::move(pick);
    if (!visit.isCurrent())
        co_return;
    if (!server) {
        setStep(AutoConnectStep::Error, kNoServers);
        co_return;
    }

    setStep(AutoConnectStep::Connecting);
    auto attempt = m_services.connect(*server, VpnProtocol::Auto);
    co_await std::move(attempt);
    // connect() gives no result and may have done nothing because another attempt is running, so
    // after this pause the outcome is read from the connection state.
    co_await m_clock.sleepFor(m_timings.afterAttempt);
    if (!visit.isCurrent())
        co_return;

    auto settled = outcome(visit);
    const std::optional<VpnConnectionState> state = co_await std::move(settled);
    // An empty state means the wait was cut short by the visit ending, not that the connection
    // failed, so no error is shown.
    if (!state || !visit.isCurrent())
        co_return;
    if (*state != VpnConnectionState::Connected) {
        DebugLog::instance().log(kTag, QStringLiteral("autoConnect: sin tunel"),
                                 vpnConnectionStateName(*state));
        setStep(AutoConnectStep::Error, kConnectFailed);
        co_return;
    }

    setStep(AutoConnectStep::Verifying);
    co_await m_clock.sleepFor(m_timings.verifying);
    if (!visit.isCurrent())
        co_return;

    setStep(AutoConnectStep::Done);
    // Done is already showing while the flags are written. If either write fails, the throw takes
    // run() from Done to Error with kUnexpected.
    auto complete = m_onboarding.completeOnboarding();
    const bool stored = co_await std::move(complete);
    if (!stored)
        throw StoreWriteFailed();
    co_await m_clock.sleepFor(m_timings.beforeHome);
    if (!visit.isCurrent())
        co_return;
    m_navigate(kHome);
}

QCoro::Task<std::optional<VpnConnectionState>> AutoConnectNotifier::outcome(ScreenVisit::Token visit) {
    // An attempt that is still connecting (ours, or another one our connect left alone) decides
    // only when it ends.
    while (m_services.connectionState() == VpnConnectionState::Connecting) {
        // One turn of the loop waits for one state change. Nothing suspends between reading the
        // state and connecting the signal, so a change on this thread cannot slip in between.
        Completion<bool> changed;
        m_waiters.append(changed);
        const QMetaObject::Connection connection =
            QObject::connect(&m_services, &AutoConnectServices::connectionStateChanged, this,
                             [changed] { changed.complete(true); });
        const bool stateChanged = co_await changed;
        // Each turn makes its own connection; without this, old ones would pile up and complete
        // finished waiters again.
        QObject::disconnect(connection);
        if (!stateChanged || !visit.isCurrent())
            co_return std::nullopt;
        // Drops the completion just used, so m_waiters does not grow with every state change.
        m_waiters.removeIf([](const Completion<bool> &waiter) { return waiter.isDone(); });
    }
    co_return m_services.connectionState();
}

// Unlike in sequence(), a failed write is only logged here and the person still goes home.
QCoro::Task<> AutoConnectNotifier::leaveForDashboard(ScreenVisit::Token visit) {
    auto complete = m_onboarding.completeOnboarding();
    const bool stored = co_await std::move(complete);
    if (!stored) {
        // The state already counts as complete for this run; only the next start may ask again.
        DebugLog::instance().log(kTag, QStringLiteral("goToDashboard: estado no guardado"));
    }
    if (visit.isCurrent())
        m_navigate(kHome);
}
