#pragma once

#include "platform/lifecycle_monitor.h"

#include <QObject>

#include <QCoroTask>

#include <memory>

class AppScope;
class BiometricService;

// The app lock: after a pause the routed pages are covered until the person authenticates.
//
//   unlocked --hidden/paused, lock switched on and authentication available--> locked
//   locked   --resumed, no prompt open--> one prompt
//   prompt   --true--> unlocked;  --false--> locked (the lock screen's button asks again)
//   prompt   --false, authentication no longer available--> unlocked (nobody is locked out)
//
// A cold start is never locked; focus changes ("inactive") do nothing; while locked the router
// and its pages stay as they were.
class AppLock : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(bool authenticating READ authenticating NOTIFY changed)
public:
    explicit AppLock(BiometricService &biometrics, QObject *parent = nullptr);
    ~AppLock() override;

    static std::unique_ptr<AppLock> provide(AppScope &scope);

    bool locked() const { return m_locked; }
    bool authenticating() const { return m_authenticating; }

    void onLifecycle(LifecycleMonitor::State state);
    QCoro::Task<> checkAndLock();
    QCoro::Task<> authenticate();

    // The lock screen's button.
    Q_INVOKABLE void unlock();

signals:
    void changed();

private:
    BiometricService &m_biometrics;
    LifecycleMonitor::State m_lifecycle = LifecycleMonitor::State::Resumed;
    bool m_locked = false;
    bool m_authenticating = false;
};
