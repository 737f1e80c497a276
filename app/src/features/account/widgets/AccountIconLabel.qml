import QtQuick
import Qorvane.App

// An icon before a label, centred: the content of the account's icon buttons.
Item {
    id: label
    property string iconName
    property string text
    property color color: Theme.current.primaryText
    property int pixelSize: 16

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        QorIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: label.iconName
            size: 20
            color: label.color
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: label.text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: label.pixelSize
            font.weight: Font.DemiBold
            color: label.color
        }
    }
}
