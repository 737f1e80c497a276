import QtQuick
import Qorvane.App

// The client's main page ("/home"): the connection in the simple or the detailed layout, with the
// app bar above both, the animated background behind, pull-to-refresh of the server list, and
// around them the snackbars, the disconnect confirmation, the first-run coach marks, the
// what's-new sheet and the rating prompt. Every decision is HomeController's; this file lays
// out and forwards. The server card and sheet are loaded by name (HomeSlot), so the page runs
// whether or not they are in the module yet.
Item {
    id: screen
    objectName: "homeScreen"

    // A page pushed over the shell disables it: the home page is then covered.
    readonly property bool onTop: enabled && visible
    readonly property var status: Connection.status
    readonly property var stats: Stats.state
    readonly property bool simple: DashboardModeNotifier.simple
    readonly property int connectionState: status.state
    readonly property alias controller: home

    // The background's clocks, as plain numbers 0…1.
    property real wave: 0
    property real glow: 0

    HomeController {
        id: home
        onDisconnectConfirmationWanted: confirmDisconnect.open()
        onConnectionStarting: screen.markGestureHintShown()
        onEngineDownloadWanted: engineDownload.active = true
        onTutorialWanted: steps => tutorial.show(steps)
        onChangelogWanted: whatsNew.showIfNeeded()
        onRatingPromptWanted: ratingSheet.open()
        onWavesRunningChanged: screen.followWaves()
        onGlowLitChanged: screen.followGlow()
    }

    HomeSight {
        id: sight
        anchors.fill: parent
        active: screen.onTop
        onSeenChanged: {
            screen.followWaves()
            screen.followGlow()
        }
    }

    // Parts loaded by name: qmllint knows neither their ids inside components nor their members.
    // qmllint disable
    function markGestureHintShown() {
        GestureHint.markShown()
    }
    function openServerSheet() {
        if (serverSheet.ready)
            serverSheet.item.open()
    }
    // qmllint enable

    // Waves repeat while connecting, connected or disconnecting and rest where they are otherwise;
    // both clocks hold still while nobody can see the page, or nothing draws them.
    function followWaves() {
        if (home.wavesRunning && sight.seen) {
            if (waveClock.paused)
                waveClock.resume()
            else if (!waveClock.running)
                waveClock.start()
        } else if (waveClock.running) {
            waveClock.pause()
        }
    }
    function followGlow() {
        const target = home.glowLit ? 1 : 0
        if (glowClock.to !== target || (!glowClock.running && screen.glow !== target)) {
            glowClock.stop()
            glowClock.to = target
            glowClock.duration = Math.max(1, 800 * Math.abs(target - screen.glow))
            glowClock.start()
        }
        if (!sight.seen && glowClock.running)
            glowClock.pause()
        else if (sight.seen && glowClock.paused)
            glowClock.resume()
    }
    NumberAnimation {
        id: waveClock
        target: screen
        property: "wave"
        from: 0
        to: 1
        duration: 4000
        loops: Animation.Infinite
    }
    NumberAnimation {
        id: glowClock
        target: screen
        property: "glow"
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    AnimatedBackground {
        id: background
        objectName: "homeBackground"
        anchors.fill: parent
        connectionState: screen.connectionState
        wave: screen.wave
        glow: screen.glow
        isDark: Theme.isDark
    }

    Flickable {
        id: flick
        objectName: "homeScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height
        // The coach marks take every input while they show.
        enabled: !tutorial.shown
        clip: true

        Column {
            id: content
            x: 24
            width: flick.width - 48
            // At least the page's height in portrait, none in landscape.
            readonly property real minimum: flick.height > flick.width ? flick.height : 0
            height: Math.max(minimum, implicitHeight)

            Item { width: 1; height: 12 }
            HomeAppBar {
                id: appBar
                width: parent.width
            }

            Loader {
                id: simpleLayout
                objectName: "simpleLayout"
                width: parent.width
                active: screen.simple
                visible: active
                sourceComponent: simpleBlock
            }
            Loader {
                id: detailedLayout
                objectName: "detailedLayout"
                width: parent.width
                active: !screen.simple
                visible: active
                sourceComponent: detailedBlock
            }
            Item { width: 1; height: 100 }
        }
    }

    PullToRefresh {
        flickable: flick
        refreshing: home.refreshing
        shortcutsEnabled: screen.onTop && !tutorial.shown
        onRefresh: home.handleRefresh()
    }

    // Qt 6.4's qmllint does not see the page's ids inside these components, nor the members of
    // the parts they load by name.
    // qmllint disable
    // The simple layout: a box of at least 300 px (at most the page less 130 px, unless that is
    // smaller) holding the dashboard inside the swipe detector, with the gesture hint over it.
    Component {
        id: simpleBlock
        Item {
            id: box
            readonly property real maximum: Math.max(300, screen.height - 130)
            height: Math.min(maximum, Math.max(300, dashboard.implicitHeight))

            VpnSwipeDetector {
                anchors.fill: parent
                onSwipeUp: home.handleSwipeConnect()
                onSwipeDown: home.handleSwipeDisconnect()
                SimpleDashboard {
                    id: dashboard
                    objectName: "simpleDashboard"
                    anchors.fill: parent
                    status: screen.status
                    downloadMbps: screen.stats.downloadMbps
                    uploadMbps: screen.stats.uploadMbps
                    hasLatency: screen.stats.hasLatency
                    latencyMs: screen.stats.latencyMs
                    active: screen.onTop
                    onTap: home.handleConnectionTap()
                    onDoubleTap: home.handleDoubleTapReconnect()
                    onServerTap: screen.openServerSheet()
                }
            }
            ConnectionGestureHint {
                visible: screen.connectionState === 0
                width: box.width
                anchors.bottom: box.bottom
                anchors.bottomMargin: 80
                active: screen.onTop && visible
            }
        }
    }

    // The detailed layout: the dashboard of its own, with the streaming control, the quick card
    // and the error banner handed in.
    Component {
        id: detailedBlock
        DetailedDashboard {
            id: detailed
            objectName: "detailedDashboard"
            status: screen.status
            stats: screen.stats
            active: screen.onTop
            onConnectionTapped: home.handleConnectionTap()
            Component.onCompleted: TutorialTargetRegistry.attach("tutorial_connection", detailed.button)
            Component.onDestruction: TutorialTargetRegistry.detach("tutorial_connection", detailed.button)

            streamingControl: Component {
                Column {
                    width: parent ? parent.width : 0
                    StreamingModeButton {
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    StreamingModeBanner {
                        width: parent.width
                    }
                }
            }
            serverCard: Component {
                HomeSlot {
                    id: quickCard
                    objectName: "serverQuickCardSlot"
                    part: "ServerQuickCard"
                    onLoaded: TutorialTargetRegistry.attach("tutorial_server", quickCard)
                    Component.onDestruction: TutorialTargetRegistry.detach("tutorial_server", quickCard)
                }
            }
            errorBanner: Component {
                ErrorBanner {
                    message: screen.status.errorMessage
                    onRetry: home.handleConnectionTap()
                    onChangeServer: screen.openServerSheet()
                }
            }
        }
    }

    // Over the whole page while a connection starts in the simple layout.
    Loader {
        id: narrative
        objectName: "narrativeSlot"
        anchors.fill: parent
        active: home.showNarrative && screen.simple
        sourceComponent: ConnectionNarrative {
            connectionState: screen.connectionState
            active: screen.onTop
            backdrop: flick
            onComplete: home.narrativeFinished()
        }
    }

    // qmllint enable

    TutorialOverlay {
        id: tutorial
        anchors.fill: parent
        onCompleted: home.tutorialFinished()
    }

    HomeSlot {
        id: serverSheet
        part: "ServerBottomSheet"
    }
    WhatsNewSheet { id: whatsNew }
    RatingSheet { id: ratingSheet }
    Loader {
        id: engineDownload
        active: false
        sourceComponent: XrayDownloadDialog {
            onFinished: path => {
                home.engineDownloadFinished(path)
                engineDownload.active = false
            }
        }
        // The sheet is a popup, which qmllint does not see through the loader.
        // qmllint disable
        onLoaded: engineDownload.item.open()
        // qmllint enable
    }

    QorDialog {
        id: confirmDisconnect
        objectName: "confirmDisconnect"
        title: Strings.tr("disconnect")
        message: "Desconectar la VPN?"
        background: Rectangle {
            radius: 16
            color: Theme.surface
        }
        footer: Item {
            implicitHeight: buttons.implicitHeight + 16
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.rightMargin: 16
                spacing: 8
                QorButton {
                    objectName: "confirmDisconnectCancel"
                    kind: "text"
                    accent: Theme.textSecondary
                    text: Strings.tr("cancel")
                    onClicked: confirmDisconnect.reject()
                }
                QorButton {
                    id: confirmButton
                    objectName: "confirmDisconnectConfirm"
                    kind: "text"
                    accent: "#FF4444"
                    text: Strings.tr("disconnect")
                    onClicked: confirmDisconnect.accept()
                }
            }
        }
        onOpened: confirmButton.forceActiveFocus()
        onAccepted: home.answerDisconnect(true)
        onRejected: home.answerDisconnect(false)
    }
}
