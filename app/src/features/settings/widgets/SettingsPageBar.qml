import QtQuick
import Qorvane.App

// The bar of a settings detail page: back, the title, and the page's own buttons at the end.
Item {
    id: root
    property string title
    default property alias actions: actionRow.data

    width: parent ? parent.width : 360
    height: 60

    SettingsIconButton {
        id: back
        objectName: "pageBack"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        iconName: "arrow_back"
        tip: Strings.tr(Router.canPop() ? "back" : "goToStart")
        onClicked: Router.canPop() ? Router.pop() : Router.go("/home")
    }
    Text {
        objectName: "pageTitle"
        anchors.left: back.right
        anchors.leftMargin: 8
        anchors.right: actionRow.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 20
        font.weight: Font.DemiBold
        color: Theme.textPrimary
        textFormat: Text.PlainText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
    }
}
