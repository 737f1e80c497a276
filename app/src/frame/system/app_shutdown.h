#pragma once

#include "features/connection/connection_status.h"

#include <QObject>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

class AppScope;
class Clock;

// The one way out of the app, for closing the main window and for the tray's "Salir" alike:
// unless the connection is already down, disconnect (the person's disconnect) and wait for it at
// most `disconnectLimit`; then take the tray icon away and end the event loop with code 0. A
// second request while one runs does nothing.
class AppShutdown : public QObject {
    Q_OBJECT
public:
    struct Deps {
        Clock &clock;
        std::function<ConnectionStatus()> connection;
        std::function<QCoro::Task<>()> disconnect;
        // Runs just before the end (the tray's dispose).
        std::function<void()> beforeExit;
        std::function<void(int)> exit;
        std::chrono::milliseconds disconnectLimit{3500};
    };

    explicit AppShutdown(Deps deps, QObject *parent = nullptr);
    ~AppShutdown() override;

    static std::unique_ptr<AppShutdown> provide(AppScope &scope);

    bool isQuitting() const { return m_quitting; }
    QCoro::Task<> quit();

private:
    Deps m_deps;
    bool m_quitting = false;
};
