#pragma once

#include "core/async/clock.h"
#include "core/async/completion.h"
#include "features/onboarding/providers/auto_connect_step.h"
#include "features/onboarding/providers/screen_visit.h"
#include "shared/models/vpn_enums.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppScope;
class AutoConnectServices;
class OnboardingNotifier;

// The pauses of the auto-connect sequence; tests shrink them.
struct AutoConnectTimings {
    std::chrono::milliseconds beforeSearch{1000};
    std::chrono::milliseconds afterAttempt{1500};
    std::chrono::milliseconds verifying{500};
    std::chrono::milliseconds beforeHome{2000};
};

// The last onboarding step: with no input it refreshes the catalogue, takes the best server,
// connects with the automatic protocol choice, marks the onboarding complete and goes home.
//
//   searching  wait, refresh, best server  (none -> error "no servers")
//   connecting connect, wait for the attempt, pause, read the state:
//                connected -> on; connecting -> wait for its outcome; anything else -> error
//   verifying  pause
//   done       complete the onboarding, pause, go home
//
// Only `connected` counts: a connect that did nothing because another attempt runs is judged by
// that attempt's outcome, and a tunnel that is not up is never shown as protected.
//
// The screen calls open() when shown (which starts the sequence) and close() when it goes; work
// of an earlier visit stops silently at its next check and never touches the screen again.
class AutoConnectNotifier : public QObject {
    Q_OBJECT
    // The step as its index, for the views (AutoConnectSteps.Searching ...).
    Q_PROPERTY(int step READ stepIndex NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
public:
    using Timings = AutoConnectTimings;
    using Navigate = std::function<void(const QString &path)>;

    static inline const QString kNoServers =
        QStringLiteral("No se encontraron servidores disponibles. Verifica tu conexion.");
    static inline const QString kConnectFailed =
        QStringLiteral("No se pudo establecer la conexion. Intenta de nuevo.");
    static inline const QString kUnexpected =
        QStringLiteral("Ocurrio un error inesperado. Intenta de nuevo.");

    AutoConnectNotifier(AutoConnectServices &services, OnboardingNotifier &onboarding, Clock &clock,
                        Navigate navigate, Timings timings = {}, QObject *parent = nullptr);
    ~AutoConnectNotifier() override;

    static std::unique_ptr<AutoConnectNotifier> provide(AppScope &scope);

    AutoConnectStep step() const { return m_step; }
    int stepIndex() const { return int(m_step); }
    QString errorMessage() const { return m_errorMessage; }
    bool isShown() const { return m_visit.isShown(); }

    // The screen was shown: starts the sequence from the first step.
    Q_INVOKABLE void open();
    // The screen went away: running work stops at its next check.
    Q_INVOKABLE void close();
    // Offered in `error` only: the whole sequence again from `searching`.
    Q_INVOKABLE void retry();
    // Offered in `error` only: completes the onboarding without a connection and goes home.
    Q_INVOKABLE void goToDashboard();

signals:
    void changed();

private:
    void setStep(AutoConnectStep step, const QString &message = {});
    void start();
    QCoro::Task<> run(ScreenVisit::Token visit);
    QCoro::Task<> sequence(ScreenVisit::Token visit);
    QCoro::Task<std::optional<VpnConnectionState>> outcome(ScreenVisit::Token visit);
    QCoro::Task<> leaveForDashboard(ScreenVisit::Token visit);
    void wakeWaiters();

    AutoConnectServices &m_services;
    OnboardingNotifier &m_onboarding;
    Clock &m_clock;
    Navigate m_navigate;
    Timings m_timings;
    ScreenVisit m_visit;
    AutoConnectStep m_step = AutoConnectStep::Searching;
    QString m_errorMessage;
    bool m_leaving = false;
    // Waits for the outcome of an attempt that is still connecting; close() ends them.
    QList<Completion<bool>> m_waiters;
};
