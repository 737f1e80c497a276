import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// A floating message on a grey, rounded bar near the bottom of its parent; hides itself again.
Rectangle {
    id: root

    property int showFor: 4000

    function show(message) {
        text.text = message
        root.visible = true
        hideTimer.restart()
    }

    visible: false
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 24
    width: Math.min(parent.width - 32, text.implicitWidth + 40)
    height: text.implicitHeight + 28
    radius: 10
    color: "#3A3A4A"
    z: 100
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text.text

    Label {
        id: text
        objectName: "snackbarText"
        anchors.centerIn: parent
        width: parent.width - 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 14
    }
    Timer {
        id: hideTimer
        interval: root.showFor
        onTriggered: root.visible = false
    }
}
