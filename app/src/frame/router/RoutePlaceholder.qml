import QtQuick
import Qorvane.App

// Stands in for a screen that is not built yet: it names its route and nothing else.
Rectangle {
    objectName: "routePlaceholder"
    property string route
    color: Theme.current.pageBackground

    Text {
        objectName: "routePlaceholderText"
        anchors.centerIn: parent
        text: parent.route
        color: Theme.current.secondaryText
        font.family: Theme.fontFamily
        font.pixelSize: 16
    }
}
