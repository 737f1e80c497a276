import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// A full-width raised button that shows a small spinner in place of its text while busy (and is
// disabled then).
QorButton {
    id: button
    property bool busy: false
    enabled: !busy
    accent: "#3B82F6"
    Accessible.name: button.text
    // The id names a part the file uses below; it makes the assignment immediate, as intended.
    // qmllint disable deferred-property-id
    contentItem: Item {
    // qmllint enable deferred-property-id
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        Text {
            id: label
            anchors.centerIn: parent
            visible: !button.busy
            text: button.text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: "white"
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: button.busy
            running: button.busy && button.visible
            width: 22
            height: 22
            Accessible.ignored: true
        }
    }
}
