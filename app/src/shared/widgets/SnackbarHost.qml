import QtQuick
import Qorvane.App

// Draws the window's snackbar queue (SnackbarQueue) with the theme's QorSnackBar, floating at the
// bottom of the area it fills. The root of the App holds the one host; screens only call
// SnackbarQueue.show(…). While the pointer rests on the bar or its action has keyboard focus the
// message waits.
Item {
    id: host

    readonly property alias bar: bar

    QorSnackBar {
        id: bar
        objectName: "snackbar"
        selfTimed: false
        visible: SnackbarQueue.showing
        text: SnackbarQueue.text
        actionText: SnackbarQueue.actionText
        iconName: SnackbarQueue.icon
        backgroundColor: SnackbarQueue.background.valid ? SnackbarQueue.background
                                                        : (Theme.isDark ? "#242436" : "#0D0D1A")
        onActionTriggered: SnackbarQueue.triggerAction()

        HoverHandler { id: hover }
        readonly property bool held: visible && (hover.hovered || actionFocused)
        onHeldChanged: SnackbarQueue.hold(held)
    }
}
