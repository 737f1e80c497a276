import QtQuick
import Qorvane.App

// The theme's snack bar, floating above the content: 14 px white text, an optional leading icon
// and an optional action in violet. show(text[, actionText]) opens it for `duration` ms. The
// window's queue (SnackbarHost over SnackbarQueue) drives it with `selfTimed` off.
Rectangle {
    id: bar
    property string text
    property string actionText
    property string iconName
    property color backgroundColor: Theme.current.snackBarBackground
    property int duration: 4000
    // Off: whoever drives it decides when it hides (also after the action).
    property bool selfTimed: true
    readonly property bool actionFocused: action.activeFocus
    signal actionTriggered()

    function show(message, actionLabel) {
        text = message
        actionText = actionLabel || ""
        visible = true
        hideTimer.restart()
    }
    function triggerAction() {
        if (bar.selfTimed) {
            hideTimer.stop()
            bar.visible = false
        }
        bar.actionTriggered()
    }

    visible: false
    radius: 12
    color: backgroundColor
    height: Math.max(48, row.implicitHeight + 24)
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.margins: 16
    z: 100
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 8
        QorIcon {
            id: icon
            visible: bar.iconName.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: bar.iconName
            size: 18
            color: "white"
        }
        Text {
            objectName: "snackbarText"
            width: parent.width - (action.visible ? action.width + parent.spacing : 0)
                   - (icon.visible ? icon.width + parent.spacing : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: bar.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: "white"
        }
        Text {
            id: action
            objectName: "snackbarAction"
            visible: bar.actionText.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: bar.actionText
            padding: 8
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.current.secondary
            activeFocusOnTab: visible
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: bar.triggerAction()
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true
                    bar.triggerAction()
                }
            }
            TapHandler { onTapped: bar.triggerAction() }
            Rectangle {
                anchors.fill: parent
                visible: action.activeFocus
                color: "transparent"
                radius: 8
                border.width: 2
                border.color: Theme.current.secondary
            }
        }
    }
    Timer { id: hideTimer; interval: bar.duration; running: false; onTriggered: if (bar.selfTimed) bar.visible = false }
}
