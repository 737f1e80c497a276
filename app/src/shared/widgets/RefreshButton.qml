import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// A round refresh icon button for a screen's header: the keyboard's and screen reader's way to
// what pull-to-refresh does. It spins while `refreshing` and then ignores presses.
//
//   RefreshButton { refreshing: notifier.refreshing; onRefresh: notifier.refresh() }
T.AbstractButton {
    id: control

    property bool refreshing: false
    signal refresh()

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: Strings.tr("refresh")
    Accessible.onPressAction: control.clicked()
    onClicked: if (!refreshing) refresh()

    // The id names a part the file uses below; it makes the assignment immediate, as intended.
    // qmllint disable deferred-property-id
    contentItem: QorIcon {
    // qmllint enable deferred-property-id
        name: "refresh"
        size: 22
        color: control.refreshing || control.activeFocus ? Theme.accent : Theme.textSecondary
        rotation: turn.angle
        QtObject { id: turn; property real angle: 0 }
        NumberAnimation {
            target: turn
            property: "angle"
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: control.refreshing && control.visible && control.Window.window !== null
                     && control.Window.window.visibility !== Window.Hidden
                     && control.Window.window.visibility !== Window.Minimized
            onRunningChanged: if (!running) turn.angle = 0
        }
    }
    background: Rectangle {
        radius: width / 2
        color: control.down ? Theme.border : "transparent"
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.accent
    }
}
