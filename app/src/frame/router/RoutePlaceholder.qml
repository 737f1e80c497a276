import QtQuick
import Qorvane.App

// Stands in for a screen that is not built yet: it names its route and offers the way back.
Rectangle {
    objectName: "routePlaceholder"
    property string route
    // Inside the shell its own navigation is the way out.
    property bool fullScreen: true
    color: Theme.current.pageBackground

    RouteBackButton {
        visible: parent.fullScreen
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 12
    }

    Text {
        objectName: "routePlaceholderText"
        anchors.centerIn: parent
        text: parent.route
        textFormat: Text.PlainText
        color: Theme.current.secondaryText
        font.family: Theme.fontFamily
        font.pixelSize: 16
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
