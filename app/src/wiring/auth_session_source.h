#pragma once

#include "frame/router/session_source.h"

class AuthNotifier;

// The router's and the splash's view of the authentication notifier.
class AuthSessionSource : public SessionSource {
    Q_OBJECT
public:
    explicit AuthSessionSource(AuthNotifier &auth, QObject *parent = nullptr);

    SignInPhase phase() const override;
    QCoro::Task<void> checkSession() override;

private:
    AuthNotifier &m_auth;
};
