/*
 * Decides when the splash gives way and to which location. start() listens for session changes and
 * runs the session check; both lead to evaluate(), which asks destination() and calls leave() once
 * there is an answer. m_left is set once and turns later calls away, so whichever path settles
 * first wins.
 */
#include "frame/router/splash_controller.h"

#include "core/async/spawn.h"
#include "core/log/debug_log.h"
#include "features/onboarding/providers/onboarding_notifier.h"
#include "frame/router/router.h"
#include "frame/router/session_source.h"

SplashController::SplashController(SessionSource &session, OnboardingNotifier &onboarding, Router &router,
                                   QObject *parent)
    : QObject(parent), m_session(session), m_onboarding(onboarding), m_router(router) {}

std::optional<QString> SplashController::destination(SignInPhase phase, bool hasCompletedOnboarding,
                                                     bool isFirstLogin) {
    switch (phase) {
    case SignInPhase::Checking:
        return std::nullopt;
    case SignInPhase::SignedIn:
        // Onboarding needs both a first login and no completed onboarding; an unfinished
        // onboarding on a later login still goes to "/home".
        return (hasCompletedOnboarding || !isFirstLogin) ? QStringLiteral("/home")
                                                         : QStringLiteral("/onboarding/vpn-permission");
    case SignInPhase::SignedOut:
        break;
    }
    return QStringLiteral("/welcome");
}

void SplashController::start() {
    if (m_started)
        return;
    m_started = true;
    emit startedChanged();
    // Connected before the check starts, so a change during the check is not missed.
    connect(&m_session, &SessionSource::changed, this, &SplashController::evaluate);
    spawn(runCheck(), QStringLiteral("AUTH"));
}

QCoro::Task<void> SplashController::runCheck() {
    // The controller may be destroyed while the check is awaited; members may be touched only if
    // this pointer is still set.
    QPointer<SplashController> self(this);
    try {
        co_await m_session.checkSession();
    } catch (const std::exception &e) {
        DebugLog::instance().error(QStringLiteral("AUTH"), QStringLiteral("Comprobación de sesión fallida"),
                                   e);
    }
    if (!self || m_left)
        co_return;
    evaluate();
    if (!m_left)
        leave(QStringLiteral("/welcome"));
}

void SplashController::evaluate() {
    if (m_left)
        return;
    const OnboardingState state = m_onboarding.state();
    if (const auto target = destination(m_session.phase(), state.hasCompletedOnboarding, state.isFirstLogin))
        leave(*target);
}

void SplashController::leave(const QString &destination) {
    // Set before the signals and the navigation, so anything they trigger finds the splash already
    // left.
    m_left = true;
    disconnect(&m_session, nullptr, this, nullptr);
    emit leftChanged();
    m_router.leaveSplash(destination);
}
