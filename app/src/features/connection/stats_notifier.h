#pragma once

#include "features/connection/stats_state.h"

#include <QObject>

#include <memory>

class AppScope;
class QQmlEngine;
class QJSEngine;

// Holds the StatsState the home screen, the tray and the notifications watch (statsProvider).
// The connection notifier feeds it while the tunnel is up.
class StatsNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(StatsState state READ state NOTIFY changed)
public:
    const StatsState &state() const { return m_state; }

    void reset();
    void updateSpeed(const SpeedSample &sample);
    void updateLatency(int ms);

    static std::unique_ptr<StatsNotifier> provide(AppScope &scope);

signals:
    void changed();

private:
    void setState(StatsState next);

    StatsState m_state;
};
