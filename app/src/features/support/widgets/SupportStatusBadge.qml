import QtQuick
import Qorvane.App

// A ticket's status: its label in the status colour on a faint box of the same colour. A status
// without a colour of its own (closed) takes the theme's secondary text colour.
Rectangle {
    id: badge
    property string label
    property string statusColor
    readonly property color tone: badge.statusColor.length > 0 ? badge.statusColor : Theme.current.secondaryText

    implicitWidth: labelText.implicitWidth + 16
    implicitHeight: labelText.implicitHeight + 6
    radius: 8
    color: Qt.rgba(badge.tone.r, badge.tone.g, badge.tone.b, 0.15)
    border.width: 1
    border.color: Qt.rgba(badge.tone.r, badge.tone.g, badge.tone.b, 0.4)
    Accessible.role: Accessible.StaticText
    Accessible.name: badge.label

    Text {
        id: labelText
        anchors.centerIn: parent
        text: badge.label
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: badge.tone
        Accessible.ignored: true
    }
}
