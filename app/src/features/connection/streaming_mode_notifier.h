#pragma once

#include "shared/models/vpn_enums.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class ConnectionNotifier;
class PreferenceStore;
class ServerCatalog;

// What the connection looked like before streaming mode moved it.
struct StreamingModeState {
    bool isEnabled = false;
    std::optional<QString> previousServerId;
    std::optional<VpnProtocol> previousProtocol;
    bool previousKillSwitch = false;

    bool operator==(const StreamingModeState &) const = default;
};

// A one-tap profile for video: the least-loaded healthy server offering Hysteria2, connected with
// Hysteria2, with the kill switch off; off again puts back the server and protocol of before. The
// mode lives for this run only.
//
// The kill switch is moved for the session only, never stored, so quitting while the mode is on
// cannot lose the person's setting; switching the mode off restores what that stored setting says
// now (the person may have changed it meanwhile), not the position seen when the mode came on.
//
// Calls run one after another: a toggle made while an earlier one is still connecting waits for
// it to end before it starts, so two connects never race for the engine.
class StreamingModeNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY changed)

public:
    static constexpr double kLoadLimit = 85.0;

    StreamingModeNotifier(ConnectionNotifier &connection, ServerCatalog &servers, PreferenceStore &prefs,
                          QObject *parent = nullptr);
    ~StreamingModeNotifier() override;

    static std::unique_ptr<StreamingModeNotifier> provide(AppScope &scope); // wired in app_wiring.cpp

    const StreamingModeState &state() const { return m_state; }
    bool isEnabled() const { return m_state.isEnabled; }

    QCoro::Task<> toggle();
    QCoro::Task<> enable();
    QCoro::Task<> disable();

    // For QML: not awaited; failures are the connection's to report.
    Q_INVOKABLE void toggleMode();
    Q_INVOKABLE void disableMode();

signals:
    void changed();
    // Internal: the work of one call has ended (wakes the next waiting call).
    void workDone();

private:
    QCoro::Task<> waitTurn();
    void endTurn();
    void setState(StreamingModeState next);
    QCoro::Task<> runEnable();
    QCoro::Task<> runDisable();

    ConnectionNotifier &m_connection;
    ServerCatalog &m_servers;
    PreferenceStore &m_prefs;
    StreamingModeState m_state;
    bool m_working = false;
};
