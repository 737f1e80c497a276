import QtQuick
import Qorvane.App

// The bar at the top of a support page: the way back on pushed pages, the title on one line, and
// the page's own buttons at its end (its children).
Item {
    id: bar
    property string title
    property bool showBack: false
    default property alias actions: actionRow.data

    implicitHeight: 64
    width: parent ? parent.width : 0

    RouteBackButton {
        id: back
        visible: bar.showBack
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        objectName: "supportAppBarTitle"
        anchors.left: bar.showBack ? back.right : parent.left
        anchors.leftMargin: bar.showBack ? 8 : 20
        anchors.right: actionRow.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: bar.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: Theme.fontFamily
        font.pixelSize: 22
        font.bold: true
        color: Theme.current.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
    }
}
