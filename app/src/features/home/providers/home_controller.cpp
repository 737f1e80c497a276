/*
 * Turns the home screen's gestures into calls on the connection, and the connection's
 * notifications into haptics, snackbars, background flags and prompts. Gesture work runs in
 * spawned coroutines, and the resulting state comes back through HomeConnection::changed rather
 * than as their return value. The screen may go while a coroutine waits, so each holds a weak
 * reference to m_life and checks it before it touches members again. The tutorial walk and the
 * changelog sheet are timed separately and coordinate through m_walkShowing and
 * m_changelogWaiting.
 */
#include "features/home/providers/home_controller.h"

#include "core/async/completion.h"
#include "core/async/frame_scheduler.h"
#include "core/async/spawn.h"
#include "core/l10n/app_strings.h"
#include "data/services/preference_store.h"
#include "features/home/providers/dashboard_mode_notifier.h"
#include "features/home/providers/rating_prompt.h"
#include "shared/services/haptics.h"
#include "shared/services/snackbar_queue.h"

// Kept out of the header: moc cannot parse the completion's header in every build.
struct HomeController::DownloadWait {
    // The binary's path, or nullopt when the sheet was cancelled or the screen went away.
    Completion<std::optional<QString>> answer;
};

namespace {
const QString kTag = QStringLiteral("HOME");

// Error is not in the list, so a failure stops the waves just as a finished disconnect does.
bool wavesRunIn(VpnConnectionState state) {
    return state == VpnConnectionState::Connecting || state == VpnConnectionState::Connected ||
           state == VpnConnectionState::Disconnecting;
}
} // namespace

// m_tutorial is built from references inside m_s, so m_s must stay declared before it in the
// class.
HomeController::HomeController(Services services, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_tutorial(m_s.prefs, m_s.clock, m_s.targets) {
    connect(&m_s.connection, &HomeConnection::changed, this, &HomeController::onStatusChanged);
    m_s.frames.afterNextFrame(this, [this] { onFirstFrame(); });
}

HomeController::~HomeController() {
    // Must come before the answer below: a coroutine resumed by that answer then finds its weak
    // reference expired and returns without touching members.
    m_life.reset();
    // A connection waiting for the download sheet ends here, without connecting.
    if (m_download)
        m_download->answer.complete(std::nullopt);
}

void HomeController::onFirstFrame() {
    connect(&m_s.connection, &HomeConnection::reconnectMessage, this, [this](const QString &text) {
        m_s.snackbars.clear();
        m_s.snackbars.show(Snackbar(text).lasting(kReconnectSnackbar));
    });
    // The walk is due 500 ms from here and the changelog 1000 ms from here, so m_walkShowing is
    // normally settled by the time the changelog's timer reads it.
    m_tutorial.showIfNeeded([this](const QList<TutorialStep> &steps) {
        QVariantList list;
        for (const TutorialStep &step : steps)
            list.append(step.toVariant());
        // Set before the signal, so that a receiver ending the walk at once through
        // tutorialFinished() is not overwritten afterwards.
        m_walkShowing = true;
        emit tutorialWanted(list);
    });
    // A sheet over the walk would hide what the coach mark points at, and the walk would then
    // take the sheet's taps: the sheet goes second.
    m_changelogTimer = m_s.clock.schedule(kChangelogDelay, [this] {
        if (m_walkShowing)
            m_changelogWaiting = true;
        else
            emit changelogWanted();
    });
}

// --- state changes ---

void HomeController::onStatusChanged() {
    const HomeConnectionStatus current = m_s.connection.status();
    // Taken before onStateChange() overwrites m_lastState; the snackbar needs it to tell a real
    // disconnect from a first notification that is already disconnected.
    const VpnConnectionState before = m_lastState;
    onStateChange(current.state);
    // changed() also fires for a new server or protocol. Stopping here keeps those from repeating
    // the snackbar or counting one connection twice. The optional is empty at first, so the first
    // notification passes.
    if (m_previousState && *m_previousState == current.state)
        return;
    m_previousState = current.state;
    showConnectionSnackbar(current, before);
    // The narrative covers the attempt only, so it ends on any settled state; Connecting and
    // Disconnecting leave it up.
    if (m_showNarrative &&
        (current.state == VpnConnectionState::Connected || current.state == VpnConnectionState::Error ||
         current.state == VpnConnectionState::Disconnected))
        setShowNarrative(false);
    if (current.state == VpnConnectionState::Connected)
        spawn(handleSuccessfulConnection(), kTag);
}

void HomeController::onStateChange(VpnConnectionState state) {
    if (state == m_lastState)
        return;
    const bool waves = wavesRunIn(state);
    // Starts from the current value because Error, Connecting and Disconnecting leave the glow
    // where it was.
    bool glow = m_glowLit;
    switch (state) {
    case VpnConnectionState::Connected:
        glow = true;
        m_s.haptics.play(Haptics::Medium);
        break;
    case VpnConnectionState::Disconnected:
        glow = false;
        m_s.haptics.play(Haptics::Light);
        break;
    case VpnConnectionState::Error:
        m_s.haptics.play(Haptics::Vibrate);
        break;
    default:
        break;
    }
    m_lastState = state;
    // One signal serves both properties, sent only when either moves. Connected to Disconnecting
    // keeps waves and glow true and sends nothing; Disconnected to Connecting turns the waves on
    // and sends it.
    if (waves != m_wavesRunning || glow != m_glowLit) {
        m_wavesRunning = waves;
        m_glowLit = glow;
        emit backgroundChanged();
    }
}

void HomeController::showConnectionSnackbar(const HomeConnectionStatus &status, VpnConnectionState before) {
    // Whatever follows, the previous state's message is out of date.
    m_s.snackbars.clear();
    if (status.state == VpnConnectionState::Connected) {
        // A missing name and an empty one both end up as "VPN" in the text.
        const QString name = status.serverName.value_or(QString());
        const QString text = AppStrings::get(QStringLiteral("connectedTo")) + QLatin1Char(' ') +
                             (name.isEmpty() ? QStringLiteral("VPN") : name);
        m_s.snackbars.show(Snackbar(text)
                               .lasting(kConnectedSnackbar)
                               .withBackground(QColor::fromRgba(kConnectedGreen))
                               .withIcon(QStringLiteral("check_circle")));
    } else if (status.state == VpnConnectionState::Disconnected &&
               before != VpnConnectionState::Disconnected) {
        // Without a mutedColour function the background is a default, invalid QColor; calling an
        // empty std::function would throw.
        m_s.snackbars.show(Snackbar(AppStrings::get(QStringLiteral("disconnected")))
                               .lasting(kDisconnectedSnackbar)
                               .withBackground(m_s.mutedColour ? m_s.mutedColour() : QColor())
                               .withIcon(QStringLiteral("link_off")));
    }
}

void HomeController::setShowNarrative(bool show) {
    if (show == m_showNarrative)
        return;
    m_showNarrative = show;
    emit narrativeChanged();
}

// --- the decision ---

void HomeController::handleConnectionTap() {
    // The status is copied at the moment of the tap, and the whole decision follows that copy even
    // if the connection changes while the coroutine waits.
    spawn(connectionTap(m_s.connection.status()), kTag);
}

QCoro::Task<> HomeController::connectionTap(HomeConnectionStatus status) {
    const std::weak_ptr<char> life = m_life;
    HomeConnection &connection = m_s.connection;
    switch (status.state) {
    case VpnConnectionState::Connected: {
        // Nothing after this wait touches the controller, so no life check is needed; the same
        // holds for the other final waits here.
        auto disconnect = connection.disconnect(true);
        co_await std::move(disconnect);
        co_return;
    }
    case VpnConnectionState::Error: {
        // "Retry" retries the server that failed; disconnecting forgets it, so it is taken first.
        if (status.selectedServer) {
            auto retry = connection.switchTo(*status.selectedServer, status.selectedProtocol);
            co_await std::move(retry);
        } else {
            auto disconnect = connection.disconnect(true);
            co_await std::move(disconnect);
        }
        co_return;
    }
    case VpnConnectionState::Connecting:
    case VpnConnectionState::Disconnecting:
        co_return;
    case VpnConnectionState::Disconnected:
        break;
    }

    if (m_s.mode.simple())
        setShowNarrative(true);
    emit connectionStarting();

    // From here to the connect call the screen may close at each wait, and an expired life then
    // abandons the attempt before anything is connected.
    auto needsCheck = connection.needsXrayDownload();
    const bool needsDownload = co_await std::move(needsCheck);
    if (life.expired())
        co_return;
    if (needsDownload) {
        // Created before the signal, because engineDownloadFinished() drops an answer that arrives
        // while m_download is null.
        m_download = std::make_shared<DownloadWait>();
        emit engineDownloadWanted();
        // The coroutine waits on its own copy, so the wait does not depend on m_download still
        // holding the object.
        const Completion<std::optional<QString>> answer = m_download->answer;
        const std::optional<QString> path = co_await answer;
        if (life.expired())
            co_return;
        m_download.reset();
        if (!path) {
            // No connection was attempted, so no state change will come to hide the narrative; it
            // is hidden by hand.
            setShowNarrative(false);
            co_return;
        }
        auto hand = connection.setXrayBinaryPath(*path);
        co_await std::move(hand);
        if (life.expired())
            co_return;
    }

    // Server and protocol are those of the tap, carried across any download.
    if (status.selectedServer) {
        auto connect = connection.connectTo(*status.selectedServer, status.selectedProtocol);
        co_await std::move(connect);
    } else {
        auto connect = connection.autoConnect();
        co_await std::move(connect);
    }
}

void HomeController::engineDownloadFinished(const QString &path) {
    if (!m_download)
        return;
    // Completing may resume connectionTap(), which resets m_download; the local copy keeps the
    // completion alive until the call returns.
    const Completion<std::optional<QString>> answer = m_download->answer;
    answer.complete(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
}

void HomeController::handleSwipeConnect() {
    const HomeConnectionStatus status = m_s.connection.status();
    // connectionTap() would disconnect when connected and retry after an error, so the swipe is
    // let through only from Disconnected.
    if (status.state == VpnConnectionState::Disconnected)
        spawn(connectionTap(status), kTag);
}

void HomeController::handleSwipeDisconnect() {
    if (m_s.connection.status().state != VpnConnectionState::Connected)
        return;
    // Nothing is disconnected yet: the screen asks, and answerDisconnect() acts only on a yes.
    m_s.haptics.play(Haptics::Medium);
    emit disconnectConfirmationWanted();
}

void HomeController::answerDisconnect(bool confirmed) {
    if (confirmed)
        spawn(m_s.connection.disconnect(true), kTag);
}

void HomeController::handleDoubleTapReconnect() {
    spawn(doubleTapReconnect(), kTag);
}

QCoro::Task<> HomeController::doubleTapReconnect() {
    const std::weak_ptr<char> life = m_life;
    const HomeConnectionStatus status = m_s.connection.status();
    if (status.state != VpnConnectionState::Connected)
        co_return;
    m_s.haptics.play(Haptics::Medium);
    if (!status.selectedServer)
        co_return;
    // Taken before the disconnect, which forgets the selected server.
    const ServerModel server = *status.selectedServer;
    const VpnProtocol protocol = status.selectedProtocol;
    HomeConnection &connection = m_s.connection;
    Clock &clock = m_s.clock;

    // False marks the disconnect as not the person's, unlike the one behind the connect button.
    auto disconnect = connection.disconnect(false);
    co_await std::move(disconnect);
    if (life.expired())
        co_return;
    // Waits kDoubleTapPause, 500 ms, between the end of the disconnect and the new connection; a
    // screen closed meanwhile leaves it disconnected.
    co_await clock.sleepFor(kDoubleTapPause);
    if (life.expired())
        co_return;
    auto connect = connection.connectTo(server, protocol);
    co_await std::move(connect);
}

void HomeController::narrativeFinished() {
    setShowNarrative(false);
}

// --- pull to refresh ---

void HomeController::handleRefresh() {
    spawn(refresh(), kTag);
}

QCoro::Task<> HomeController::refresh() {
    // A second pull during a reload is dropped, not queued.
    if (m_refreshing)
        co_return;
    const std::weak_ptr<char> life = m_life;
    // The pull itself gives the medium haptic (PullToRefresh), so none is added here.
    m_refreshing = true;
    emit refreshingChanged();
    auto reload = m_s.connection.refreshServers();
    // An exception leaving this coroutine would skip the reset below, leaving the indicator on and
    // every later pull ignored.
    try {
        co_await std::move(reload);
    } catch (...) {
        // The catalogue shows its own failure; the indicator only stops.
    }
    if (life.expired())
        co_return;
    m_refreshing = false;
    emit refreshingChanged();
}

// --- tutorial and rating ---

void HomeController::tutorialFinished() {
    // If the walk ends at 700 ms, the changelog is not waiting yet and its timer opens it at 1000
    // ms. If the walk outlasts that timer, the sheet opens from here.
    m_walkShowing = false;
    spawn(m_tutorial.markDone(), kTag);
    if (m_changelogWaiting) {
        m_changelogWaiting = false;
        emit changelogWanted();
    }
}

QCoro::Task<> HomeController::handleSuccessfulConnection() {
    const std::weak_ptr<char> life = m_life;
    PreferenceStore &prefs = m_s.prefs;
    Clock &clock = m_s.clock;
    // Counting and prompting never disturb the connection: every failure stops here quietly.
    try {
        // The count is saved before shouldShow() reads it, so the connection that raises it from 4
        // to 5 can already prompt.
        auto count = RatingPrompt::incrementConnectionCount(prefs);
        co_await std::move(count);
        if (life.expired() || !RatingPrompt::shouldShow(prefs, clock.wallNow().toLocalTime()))
            co_return;
        // Leaving the screen during this delay marks nothing, so a later connection can still ask.
        co_await clock.sleepFor(kRatingDelay);
        if (life.expired())
            co_return;
        auto mark = RatingPrompt::markAsShown(prefs);
        co_await std::move(mark);
        if (life.expired())
            co_return;
        emit ratingPromptWanted();
    } catch (...) {
    }
}
