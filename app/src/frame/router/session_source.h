#pragma once

#include "frame/router/redirect.h"

#include <QObject>

#include <QCoroTask>

#include <memory>

class AppScope;

// The router's and the splash's view of the sign-in state: the phase the redirect reads, the
// session check the splash starts, and a signal on every new sign-in state (the router's refresh
// signal). The running app adapts the authentication notifier; tests play it with a scripted one.
class SessionSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual SignInPhase phase() const = 0;
    // The stored-session check; completes when it has ended (or failed).
    virtual QCoro::Task<void> checkSession() = 0;

    static std::unique_ptr<SessionSource> provide(AppScope &scope);

signals:
    void changed();
};
