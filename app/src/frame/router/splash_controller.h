#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

class OnboardingNotifier;
class Router;
class SessionSource;
#include "frame/router/redirect.h"

// The splash page's logic: starts the session check once and leaves on the first definite
// sign-in outcome:
//   checking                          -> stay
//   signed in, onboarding due         -> "/onboarding/vpn-permission"
//   signed in, onboarding done/not due -> "/home"
//   signed out                        -> "/welcome"
// A check that ends (or fails) without an outcome also leaves for "/welcome", so the splash
// never stays up for good. Anything after leaving is ignored.
class SplashController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool left READ left NOTIFY leftChanged)
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
public:
    explicit SplashController(QObject *parent = nullptr); // wired in app_wiring.cpp
    SplashController(SessionSource &session, OnboardingNotifier &onboarding, Router &router,
                     QObject *parent = nullptr);

    static std::optional<QString> destination(SignInPhase phase, bool hasCompletedOnboarding,
                                              bool isFirstLogin);

    bool left() const { return m_left; }
    bool started() const { return m_started; }

    // Called once after the splash's first frame; later calls do nothing.
    Q_INVOKABLE void start();

signals:
    void leftChanged();
    void startedChanged();

private:
    QCoro::Task<void> runCheck();
    void evaluate();
    void leave(const QString &destination);

    SessionSource &m_session;
    OnboardingNotifier &m_onboarding;
    Router &m_router;
    bool m_started = false;
    bool m_left = false;
};
