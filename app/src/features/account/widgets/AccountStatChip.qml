import QtQuick
import Qorvane.App

// One quick figure: an icon, the value and its label, in the figure's colour.
Rectangle {
    id: chip
    property string iconName
    property string value
    property string label
    property color accent

    implicitHeight: column.implicitHeight + 24
    radius: 14
    color: Theme.card
    border.width: 1
    border.color: Theme.glassBorder
    Accessible.role: Accessible.StaticText
    Accessible.name: value + " " + label

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 12
        spacing: 4
        QorIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: chip.iconName
            size: 22
            color: chip.accent
        }
        Text {
            objectName: "chipValue"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: chip.value
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Bold
            color: chip.accent
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: chip.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 10
            color: Theme.current.secondaryText
        }
    }
}
