#pragma once

#include "core/async/clock.h"
#include "features/home/providers/home_connection.h"
#include "features/home/providers/home_tutorial.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class DashboardModeNotifier;
class FrameScheduler;
class Haptics;
class PreferenceStore;
class SnackbarQueue;
class TutorialTargetRegistry;

// The home screen's logic, alive exactly as long as the screen: the one connect-or-disconnect
// decision, the swipe and double-tap handlers, the snackbars and haptics on state changes, the
// background's clock plan, the narrative flag, and what the screen starts after its first frame
// (reconnect messages, the tutorial, the changelog) and after each connection (the rating prompt).
// The what's-new sheet never covers the coach marks: when its second is up while the walk shows,
// it waits for the walk's end.
//
// Tap decision, by the state when tapped:
//   connected             → disconnect (the person's)
//   error, with a server  → retry: disconnect (not the person's) and connect to it again
//   error, no server      → disconnect (the person's)
//   disconnected          → [narrative in the simple layout] → connect(selected server, protocol),
//                           or the best server when none is selected
//   connecting, disconnecting → nothing
//
// State changes: the state last seen starts as disconnected whatever the connection is doing, so
// opening the screen plays nothing; the background and haptics follow each change of state; the
// snackbars follow each notification whose state differs from the previous notification's.
class HomeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showNarrative READ showNarrative NOTIFY narrativeChanged)
    // The background's waves run (true) or rest where they are (false).
    Q_PROPERTY(bool wavesRunning READ wavesRunning NOTIFY backgroundChanged)
    // The glow runs towards its end (true) or back to its start (false).
    Q_PROPERTY(bool glowLit READ glowLit NOTIFY backgroundChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    struct Services {
        HomeConnection &connection;
        DashboardModeNotifier &mode;
        PreferenceStore &prefs;
        Clock &clock;
        FrameScheduler &frames;
        Haptics &haptics;
        SnackbarQueue &snackbars;
        TutorialTargetRegistry &targets;
        // The palette's secondary text colour, the "disconnected" snackbar's background.
        std::function<QColor()> mutedColour;
    };

    static constexpr Clock::ms kDoubleTapPause{500};
    static constexpr Clock::ms kChangelogDelay{1000};
    static constexpr Clock::ms kRatingDelay{2000};
    static constexpr Clock::ms kReconnectSnackbar{3000};
    static constexpr Clock::ms kConnectedSnackbar{3000};
    static constexpr Clock::ms kDisconnectedSnackbar{2000};
    static constexpr QRgb kConnectedGreen = 0xFF00E676;

    explicit HomeController(QObject *parent = nullptr); // wired in app_wiring.cpp
    explicit HomeController(Services services, QObject *parent = nullptr);
    ~HomeController() override;

    bool showNarrative() const { return m_showNarrative; }
    bool wavesRunning() const { return m_wavesRunning; }
    bool glowLit() const { return m_glowLit; }
    bool refreshing() const { return m_refreshing; }

    // Either connect button, the error banner's retry.
    Q_INVOKABLE void handleConnectionTap();
    Q_INVOKABLE void handleSwipeConnect();
    // Asks for a confirmation (disconnectConfirmationWanted) while connected.
    Q_INVOKABLE void handleSwipeDisconnect();
    Q_INVOKABLE void answerDisconnect(bool confirmed);
    Q_INVOKABLE void handleDoubleTapReconnect();
    Q_INVOKABLE void handleRefresh();
    // The narrative finished or was skipped.
    Q_INVOKABLE void narrativeFinished();
    // The coach marks' walk ended (finished or skipped).
    Q_INVOKABLE void tutorialFinished();
    // The engine-download sheet closed with the binary's path, or with "" when cancelled.
    Q_INVOKABLE void engineDownloadFinished(const QString &path);

    // The decisions, for one moment's status (also what the handlers run).
    QCoro::Task<> connectionTap(HomeConnectionStatus status);
    QCoro::Task<> doubleTapReconnect();

signals:
    void narrativeChanged();
    void backgroundChanged();
    void refreshingChanged();
    void disconnectConfirmationWanted();
    // A connection is being started from this screen (the gesture hint is no longer needed).
    void connectionStarting();
    void engineDownloadWanted();
    void tutorialWanted(const QVariantList &steps);
    void changelogWanted();
    void ratingPromptWanted();

private:
    void onFirstFrame();
    void onStatusChanged();
    void onStateChange(VpnConnectionState state);
    void showConnectionSnackbar(const HomeConnectionStatus &status, VpnConnectionState before);
    void setShowNarrative(bool show);
    QCoro::Task<> handleSuccessfulConnection();
    QCoro::Task<> refresh();

    Services m_s;
    HomeTutorial m_tutorial;
    VpnConnectionState m_lastState = VpnConnectionState::Disconnected;
    std::optional<VpnConnectionState> m_previousState;
    bool m_showNarrative = false;
    bool m_wavesRunning = false;
    bool m_glowLit = false;
    bool m_refreshing = false;
    std::unique_ptr<ClockTimer> m_changelogTimer;
    bool m_walkShowing = false;
    bool m_changelogWaiting = false;
    // Set while a connection waits for the engine-download sheet.
    struct DownloadWait;
    std::shared_ptr<DownloadWait> m_download;
    // Tasks that outlive the screen hold a weak reference and stop when it has expired.
    std::shared_ptr<char> m_life = std::make_shared<char>();
};
