import QtQuick
import Qorvane.App

// The title bar of a full-screen diagnostics page: the way back and the title.
Item {
    id: root
    property string title
    width: parent ? parent.width : 360
    height: 56
    RouteBackButton {
        id: back
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        anchors.left: back.right
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        font.family: Theme.fontFamily
        font.pixelSize: 20
        font.bold: true
        color: Theme.current.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
