import QtQuick
import Qorvane.App

// The App's root: the host loads this type by URI. It shows the router's pages once start-up is
// done, in the current theme (colour changes animate over 200 ms) and text direction (Persian
// mirrors the whole layout).
Rectangle {
    id: root
    objectName: "qorvaneApp"
    color: Startup.ready ? Theme.current.pageBackground : "#121218"
    Behavior on color { ColorAnimation { duration: 200 } }

    LayoutMirroring.enabled: Startup.ready && LocaleNotifier.rtl
    LayoutMirroring.childrenInherit: true

    Loader {
        id: content
        objectName: "rootContent"
        anchors.fill: parent
        active: Startup.ready
        sourceComponent: RouterView {
            // Qt 6.4's qmllint takes Qt.callLater for a plain value.
            // qmllint disable
            Component.onCompleted: Qt.callLater(DeepLinks.handleInitialLink)
            // qmllint enable
        }
    }

    // The window's one snackbar, above every page.
    SnackbarHost {
        objectName: "snackbarHost"
        anchors.fill: parent
        visible: Startup.ready
    }
}
