import QtQuick
import Qorvane.App

// The page for a location outside the route table (an old link, a mistyped deep link): it says
// so, and offers the way back and a button to the start page.
Rectangle {
    id: root
    objectName: "notFoundPage"
    property string location
    property bool fullScreen: true
    color: Theme.current.pageBackground

    // Back where there is history; the start button below covers the rest.
    RouteBackButton {
        visible: parent.fullScreen && hasHistory
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 12
    }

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
            Accessible.role: Accessible.Heading
            Accessible.name: Strings.tr("pageNotFound")
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Strings.tr("pageNotFound")
            color: Theme.current.primaryText
            font.family: Theme.fontFamily
            font.pixelSize: 16
            Accessible.ignored: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.location
            textFormat: Text.PlainText
            color: Theme.current.secondaryText
            font.family: Theme.fontFamily
            font.pixelSize: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item { width: 1; height: 16 }
        QorButton {
            id: startButton
            objectName: "goToStartButton"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "outlined"
            width: implicitContentWidth + leftPadding + rightPadding
            text: Strings.tr("goToStart")
            onClicked: Router.go("/home")
        }
    }
}
