/*
 * Turns connection and account changes into system notifications, and notification actions into
 * app calls. init() runs from the constructor: it prepares the notification service, hooks up the
 * Wi-Fi monitor and then subscribes to both sources. While connected, a timer refreshes the status
 * notification; account changes are checked against the traffic thresholds. Asynchronous work goes
 * through logFailure(), and m_disposed, set by dispose(), makes late callbacks do nothing.
 */
#include "frame/system/notification_notifier.h"

#include "core/async/clock.h"
#include "core/log/debug_log.h"
#include "platform/notifications/notification_service.h"
#include "platform/traffic_predictor.h"
#include "shared/services/wifi_monitor_service.h"

#include <QPointer>

#include <QCoroSignal>

#include <cmath>

namespace {
const QString kTag = QStringLiteral("NOTIF");
// Stands in for both a missing expiry date and a missing plan length in buildPrediction().
constexpr int kDefaultPeriodDays = 30;

// Callers drop the returned task, so a failure not caught here would go unnoticed. Both parameters
// are taken by value because the coroutine can outlive the caller's temporaries; a reference to
// the text could dangle by the time it is logged.
QCoro::Task<> logFailure(QCoro::Task<> task, QString failure) {
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        DebugLog::instance().error(kTag, failure, e);
    } catch (...) {
        DebugLog::instance().error(kTag, failure);
    }
}
} // namespace

NotificationNotifier::NotificationNotifier(Deps deps, QObject *parent)
    : QObject(parent), m_deps(std::move(deps)) {
    logFailure(init(), QStringLiteral("Error inicializando notificaciones"));
}

NotificationNotifier::~NotificationNotifier() {
    dispose();
}

QCoro::Task<> NotificationNotifier::started() {
    // startFinished is emitted once, so waiting for it after the start has ended would never
    // resume.
    if (m_startFinished)
        co_return;
    co_await qCoro(this, &NotificationNotifier::startFinished);
}

QCoro::Task<> NotificationNotifier::init() {
    QPointer<NotificationNotifier> self(this);
    // Marks the start done however it ends.
    struct Done {
        QPointer<NotificationNotifier> self;
        // Runs on each early co_return and on an exception as well, so started() does not hang
        // after a failed start. Finished therefore does not mean initialized; m_state.initialized
        // tells that.
        ~Done() {
            if (self) {
                self->m_startFinished = true;
                emit self->startFinished();
            }
        }
    } done{self};

    auto initializing = m_deps.notifications.initialize();
    co_await std::move(initializing);
    // The notifier may be destroyed or disposed of during any of the waits, so this test follows
    // each one before members are used again.
    if (!self || m_disposed)
        co_return;
    auto asking = m_deps.notifications.requestPermission();
    const bool granted = co_await std::move(asking);
    if (!self || m_disposed)
        co_return;
    m_state.initialized = true;
    // A refused permission is only recorded; the start goes on either way.
    m_state.permissionGranted = granted;
    m_deps.notifications.setActionCallback([self](const QString &id) {
        if (self)
            self->onNotificationAction(id);
    });
    // The monitor may ask after the notifier is gone or while the status cannot be read; both
    // count as not connected.
    m_deps.wifi.setConnectionQuestion([self]() {
        if (!self)
            return false;
        try {
            return self->m_deps.connection().state == VpnConnectionState::Connected;
        } catch (...) {
            return false;
        }
    });
    auto starting = m_deps.wifi.start();
    co_await std::move(starting);
    if (!self || m_disposed)
        co_return;
    // Read before subscribing, so the first change is compared with the state that really came
    // before it.
    m_lastConnection = m_deps.connection().state;
    m_connectionSubscription = m_deps.subscribeConnection([self] {
        if (self)
            self->onConnectionChanged();
    });
    m_accountSubscription = m_deps.subscribeAccount([self] {
        if (self)
            self->onAccountChanged();
    });
    DebugLog::instance().log(kTag, QStringLiteral("Notification provider inicializado"));
}

void NotificationNotifier::dispose() {
    if (m_disposed)
        return;
    // Set first, so callbacks that arrive during the teardown return early and an init() still
    // waiting stops at its next test. It also makes the destructor's call harmless after an
    // explicit dispose().
    m_disposed = true;
    stopStatusUpdates();
    QObject::disconnect(m_connectionSubscription);
    QObject::disconnect(m_accountSubscription);
    m_deps.wifi.stop();
}

void NotificationNotifier::run(QCoro::Task<> task, const QString &failure) {
    logFailure(std::move(task), failure);
}

void NotificationNotifier::onConnectionChanged() {
    if (m_disposed)
        return;
    const ConnectionStatus next = m_deps.connection();
    // Swaps in the new state and keeps the old one, since what to show depends on the step.
    // Connected to Error shows the disconnected notification. Connected to Disconnecting dismisses
    // the status one, and the following step to Disconnected shows nothing, because the previous
    // state is then no longer Connected.
    const VpnConnectionState previous = std::exchange(m_lastConnection, next.state);
    if (next.state == VpnConnectionState::Connected) {
        startStatusUpdates(next);
        m_deps.wifi.resetThrottle();
        return;
    }
    if (previous != VpnConnectionState::Connected)
        return;
    stopStatusUpdates();
    if (next.state == VpnConnectionState::Disconnected || next.state == VpnConnectionState::Error)
        run(m_deps.notifications.showVpnDisconnected(), QStringLiteral("Error al mostrar notificacion"));
    else
        run(m_deps.notifications.dismissVpnNotification(), QStringLiteral("Error al mostrar notificacion"));
}

void NotificationNotifier::startStatusUpdates(const ConnectionStatus &status) {
    // A repeated Connected status comes through here too; stopping first keeps a single timer
    // alive.
    stopStatusUpdates();
    updateVpnNotification(status);
    QPointer<NotificationNotifier> self(this);
    m_timer = m_deps.clock.schedule(
        kStatusRefresh,
        [self] {
            if (!self || self->m_disposed)
                return;
            // The status is fetched again on each tick, because `status` belongs to the caller and
            // would be out of date or gone by then.
            const ConnectionStatus now = self->m_deps.connection();
            if (now.state == VpnConnectionState::Connected)
                self->updateVpnNotification(now);
            else
                self->stopStatusUpdates();
        },
        true);
}

void NotificationNotifier::stopStatusUpdates() {
    if (m_timer)
        m_timer->cancel();
    // Clearing the handle lets this be called again, or with no timer running, without effect.
    m_timer.reset();
}

void NotificationNotifier::updateVpnNotification(const ConnectionStatus &status) {
    const QString server = status.serverName.value_or(QStringLiteral("Servidor"));
    const QString duration = formatDuration(status.connectionDuration(m_deps.clock.wallNow()));
    StatsState stats;
    try {
        stats = m_deps.stats();
    } catch (...) {
        stats = StatsState{};
    }
    run(m_deps.notifications.showVpnConnected(formatSpeed(stats.downloadMbps), duration, server,
                                              formatSpeed(stats.uploadMbps)),
        QStringLiteral("Error al mostrar notificacion"));
}

void NotificationNotifier::onAccountChanged() {
    if (m_disposed)
        return;
    if (const std::optional<AccountData> account = m_deps.account())
        checkTrafficThresholds(*account);
}

// Sends at most one alert per call, testing the highest level first; lastTrafficThreshold keeps a
// level from repeating. Going from 70% straight to 95% sends only the 90% alert: on the next call
// 95 fails the 100 test, and the stored 90 rules out both lower ones.
void NotificationNotifier::checkTrafficThresholds(const AccountData &account) {
    const std::optional<double> fraction = account.trafficFraction();
    // Nothing is recorded while alerts are off, so a level crossed meanwhile can still be
    // announced at the first account change after they are switched on.
    if (!fraction || !m_deps.trafficAlertsOn())
        return;
    // Rounded to the nearest whole percent, so a fraction of 0.796 already counts as 80.
    const int percent = int(std::lround(*fraction * 100));
    if (percent >= 100 && m_state.lastTrafficThreshold < 100) {
        m_state.lastTrafficThreshold = 100;
        run(m_deps.notifications.showTrafficExhausted(), QStringLiteral("Error al mostrar notificacion"));
        DebugLog::instance().log(kTag, QStringLiteral("Alerta de trafico: 100%"));
        return;
    }
    if (percent >= 90 && m_state.lastTrafficThreshold < 90) {
        // Without a prediction the level is not marked as sent, so the next account change tries
        // again. The return below still keeps the 80% alert from going out in its place.
        if (const std::optional<TrafficPrediction> prediction = buildPrediction(account)) {
            m_state.lastTrafficThreshold = 90;
            run(m_deps.notifications.showTrafficWarning90(*prediction),
                QStringLiteral("Error al mostrar notificacion"));
            DebugLog::instance().log(kTag, QStringLiteral("Alerta de trafico: 90%"));
        }
        return;
    }
    if (percent >= 80 && m_state.lastTrafficThreshold < 80) {
        if (const std::optional<TrafficPrediction> prediction = buildPrediction(account)) {
            m_state.lastTrafficThreshold = 80;
            run(m_deps.notifications.showTrafficWarning80(*prediction),
                QStringLiteral("Error al mostrar notificacion"));
            DebugLog::instance().log(kTag, QStringLiteral("Alerta de trafico: 80%"));
        }
    }
}

std::optional<TrafficPrediction> NotificationNotifier::buildPrediction(const AccountData &account) const {
    const QDateTime now = m_deps.clock.wallNow().toLocalTime();
    const QDateTime end = account.planExpiry.value_or(now.addDays(kDefaultPeriodDays));
    const int days = account.planTotalDays.value_or(kDefaultPeriodDays);
    // Counts the period back from its end; with neither date nor length known, the end is 30 days
    // ahead and the start is now. The qint64 matters: 30 days are 2,592,000,000 ms, more than a
    // 32-bit int holds.
    const QDateTime start = end.addMSecs(-qint64(days) * 24 * 3600 * 1000);
    return TrafficPredictor::predict(start, account.trafficLimit, account.bytesUsed, now);
}

// An id that matches no branch is logged and otherwise ignored.
void NotificationNotifier::onNotificationAction(const std::optional<QString> &id) {
    if (!id || m_disposed)
        return;
    DebugLog::instance().log(kTag, QStringLiteral("Accion de notificacion: ") + *id);
    if (*id == QStringLiteral("disconnect")) {
        run(m_deps.disconnect(), QStringLiteral("Error al desconectar desde notificacion"));
    } else if (*id == QStringLiteral("auto_connect")) {
        run(m_deps.autoConnect(), QStringLiteral("Error al auto-conectar desde notificacion"));
    } else if (*id == QStringLiteral("traffic_80") || *id == QStringLiteral("traffic_90") ||
               *id == QStringLiteral("traffic_100")) {
        navigateTo(QStringLiteral("/account"));
    } else if (*id == QStringLiteral("security_wifi")) {
        navigateTo(QStringLiteral("/home"));
    }
}

void NotificationNotifier::navigateTo(const QString &path) {
    // Navigation is a plain call, not a task, so logFailure() cannot cover it; the catches keep
    // its exceptions out of the notification callback.
    try {
        m_deps.navigate(path);
    } catch (const std::exception &e) {
        DebugLog::instance().error(kTag, QStringLiteral("Error al navegar desde notificacion"), e);
    } catch (...) {
        DebugLog::instance().error(kTag, QStringLiteral("Error al navegar desde notificacion"));
    }
}

// 12.34 gives "12.3 Mbps" and 0.25 gives "250 kbps"; a negative figure is shown as "0 kbps".
QString NotificationNotifier::formatSpeed(double mbps) {
    // The engine's figures are megabits per second.
    if (mbps >= 1)
        return QString::number(mbps, 'f', 1) + QStringLiteral(" Mbps");
    return QString::number(std::lround(std::max(mbps, 0.0) * 1000)) + QStringLiteral(" kbps");
}

// 3,725,000 ms are 3725 s: 1 hour, 62 % 60 = 2 minutes and 5 seconds, so "01:02:05". Hours are not
// wrapped into days, so 100 hours read "100:00:00", and a negative duration reads as zero.
QString NotificationNotifier::formatDuration(std::chrono::milliseconds duration) {
    const qint64 seconds =
        std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(seconds / 3600) + QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':') +
           two(seconds % 60);
}
