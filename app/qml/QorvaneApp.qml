import QtQuick
import Qorvane.App

// The App's root: the host loads this type by URI. It shows the router's pages once start-up is
// done, in the current theme (colour changes animate over 200 ms) and text direction (Persian
// mirrors the whole layout). After its first frame with the pages it lets start-up finish (the
// settings' first-run values) and starts the desktop integration (lifecycle and lock, the
// window's close, the tray, then the notifications). While the app is locked the lock screen
// covers the pages, which stay as they were underneath.
Rectangle {
    id: root
    objectName: "qorvaneApp"
    color: Startup.ready ? Theme.current.pageBackground : "#121218"
    Behavior on color { ColorAnimation { duration: 200 } }

    LayoutMirroring.enabled: Startup.ready && LocaleNotifier.rtl
    LayoutMirroring.childrenInherit: true

    property bool integrationStarted: false

    Loader {
        id: content
        objectName: "rootContent"
        anchors.fill: parent
        active: Startup.ready
        visible: !AppLock.locked
        enabled: !AppLock.locked
        sourceComponent: RouterView {
            // Qt 6.4's qmllint takes Qt.callLater for a plain value.
            // qmllint disable
            Component.onCompleted: Qt.callLater(DeepLinks.handleInitialLink)
            // qmllint enable
        }
    }

    Connections {
        target: root.Window.window
        enabled: Startup.ready && !root.integrationStarted
        function onFrameSwapped() {
            root.integrationStarted = true
            Startup.firstFrameShown()
            SystemIntegration.start(root.Window.window)
        }
    }

    // The window's one snackbar, above every page.
    SnackbarHost {
        objectName: "snackbarHost"
        anchors.fill: parent
        visible: Startup.ready && !AppLock.locked
    }

    BiometricLockScreen {
        anchors.fill: parent
        visible: AppLock.locked
        busy: AppLock.authenticating
        onUnlockRequested: AppLock.unlock()
    }
}
