import QtQuick
import Qorvane.App

// The top bar of the account's inner pages: a back arrow, the title and the page's own actions
// (icon buttons) at the end.
Item {
    id: header
    property string title
    property bool showBack: true
    default property alias actions: actionRow.data

    implicitHeight: 56
    width: parent ? parent.width : implicitWidth

    // Back where the page came from, or to the account tab when it was opened by a link.
    function close() {
        if (Router.pages.length > 1)
            Router.pop()
        else
            Router.go("/account")
    }

    AccountIconButton {
        id: back
        objectName: "pageBackButton"
        visible: header.showBack
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: "arrow_back"
        label: Strings.tr("back")
        onClicked: header.close()
    }
    Text {
        anchors.left: header.showBack ? back.right : parent.left
        anchors.leftMargin: header.showBack ? 4 : 16
        anchors.right: actionRow.left
        anchors.verticalCenter: parent.verticalCenter
        text: header.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 20
        font.weight: Font.Bold
        color: Theme.current.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
    }
}
