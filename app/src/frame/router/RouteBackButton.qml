import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// The way out of a full-screen page that has no back control of its own: an arrow in the top left
// corner that goes back, or to the start page when there is nothing to go back to (a page opened
// by a link).
AbstractButton {
    id: root
    objectName: "routeBackButton"

    readonly property bool hasHistory: Router.pages.length > 1
    implicitWidth: 48
    implicitHeight: 48
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: Strings.tr(root.hasHistory ? "back" : "goToStart")
    Accessible.onPressAction: if (root.enabled) root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onSpacePressed: root.clicked()
    onClicked: root.hasHistory ? Router.pop() : Router.go("/home")

    background: Rectangle {
        radius: 24
        color: root.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.15) : "transparent"
        border.color: Theme.current.primaryText
        border.width: root.visualFocus ? 1.5 : 0
    }
    contentItem: Item {
        Text {
            anchors.centerIn: parent
            text: "arrow_back"
            color: Theme.current.primaryText
            font.family: "Material Icons"
            font.pixelSize: 24
            Accessible.ignored: true
        }
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
