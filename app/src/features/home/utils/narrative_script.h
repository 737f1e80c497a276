#pragma once

#include "shared/models/vpn_enums.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <chrono>
#include <memory>

class Clock;
class ClockTimer;
class Haptics;

// The story told over the simple layout while a connection starts: four timed steps, a skip by
// tap, a 400 ms fade-out, then complete(). Steps start at 0, 1500 and 3300 ms.
//
// The last step says "Protegido!" and plays the success haptic, so it only comes when the tunnel
// is really up: at 4500 ms it shows if the state is connected, otherwise the third step holds
// until it is (a tap still skips). Claiming protection while the tunnel is still being made, or
// just before it fails, would tell the person something untrue.
//
// Finishing happens once, whoever starts it. Destroying the script (the host takes the overlay
// away) cancels everything pending: no complete() then.
class NarrativeScript : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentStep READ currentStep NOTIFY stepChanged)
    Q_PROPERTY(QString stepText READ stepText NOTIFY stepChanged)
    Q_PROPERTY(QString stepIcon READ stepIcon NOTIFY stepChanged)
    Q_PROPERTY(bool isFinal READ isFinal NOTIFY stepChanged)
    Q_PROPERTY(bool finished READ finished NOTIFY finishedChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY stepChanged)
    Q_PROPERTY(QStringList dotStates READ dotStates NOTIFY stepChanged)
    Q_PROPERTY(
        int connectionState READ connectionState WRITE setConnectionState NOTIFY connectionStateChanged)

public:
    struct Step {
        const char *icon;
        const char *text;
        int durationMs;
        bool isFinal;
    };
    static constexpr std::array<Step, 4> kSteps{{
        {"radar", "Buscando mejor servidor...", 1500, false},
        {"lock", "Estableciendo tunel seguro...", 1800, false},
        {"verified_user", "Verificando proteccion...", 1200, false},
        {"shield", "Protegido!", 1500, true},
    }};
    static constexpr std::chrono::milliseconds kFadeOut{400};

    explicit NarrativeScript(QObject *parent = nullptr); // wired in app_wiring.cpp
    NarrativeScript(Clock &clock, Haptics &haptics, QObject *parent = nullptr);
    ~NarrativeScript() override;

    int currentStep() const { return m_step; }
    QString stepText() const;
    QString stepIcon() const;
    bool isFinal() const { return kSteps[std::size_t(m_step)].isFinal; }
    bool finished() const { return m_finished; }
    bool waiting() const { return m_waiting; }
    int connectionState() const { return int(m_state); }
    void setConnectionState(int state);

    // Starts the first step; once only.
    Q_INVOKABLE void start();
    // A tap anywhere: a light haptic and the fade-out, unless already finishing.
    Q_INVOKABLE void skip();
    // "passed", "current" or "later" for the progress dot of step `index`.
    Q_INVOKABLE QString dotState(int index) const;
    // The four dots' states in order.
    QStringList dotStates() const;

signals:
    void stepChanged();
    void finishedChanged();
    void connectionStateChanged();
    // The fade-out began (kFadeOut long).
    void finishing();
    void complete();

private:
    void enterStep(int index);
    void stepEnded();
    void finish();

    Clock &m_clock;
    Haptics &m_haptics;
    VpnConnectionState m_state = VpnConnectionState::Disconnected;
    int m_step = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_waiting = false;
    std::unique_ptr<ClockTimer> m_timer;
};
