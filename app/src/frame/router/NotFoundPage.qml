import QtQuick
import Qorvane.App

// The page for a location outside the route table (an old link, a mistyped deep link).
Rectangle {
    id: page
    objectName: "notFoundPage"
    property string location
    color: Theme.current.pageBackground

    Column {
        anchors.centerIn: parent
        spacing: 8
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "404"
            color: Theme.current.primaryText
            font.family: Theme.fontFamily
            font.pixelSize: 32
            font.weight: Font.Bold
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.location
            textFormat: Text.PlainText
            color: Theme.current.secondaryText
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }
}
