import QtQuick
import Qorvane.App

// A titled group of settings rows: an accent header (icon and the title in capitals), then the rows
// given as children, in order.
Column {
    id: root
    property string title
    property string iconName
    default property alias rows: body.data

    width: parent ? parent.width : 360

    Item {
        width: root.width
        height: header.implicitHeight + 24 + 8
        Row {
            id: header
            x: 16
            y: 24
            spacing: 8
            QorIcon {
                name: root.iconName
                size: 16
                color: Theme.accent
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "sectionTitle"
                text: root.title.toUpperCase()
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.bold: true
                font.letterSpacing: 1.4
                color: Theme.accent
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Heading
                Accessible.name: root.title
            }
        }
    }
    Column {
        id: body
        width: root.width
    }
}
