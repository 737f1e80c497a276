import QtQuick
import Qorvane.App

// No tickets yet: a word of encouragement and the way to the first ticket.
Column {
    id: empty
    signal create()

    width: parent ? parent.width : 0
    topPadding: 32
    bottomPadding: 32
    spacing: 12

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 88
        height: 88
        radius: 44
        color: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.12)
        QorIcon { anchors.centerIn: parent; name: "support_agent"; size: 44; color: "#3B82F6" }
    }
    Text {
        objectName: "noTicketsTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: Strings.tr("noTicketsYet")
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 18
        font.bold: true
        color: Theme.current.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: Strings.tr("noTicketsDesc")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 14
        color: Theme.current.secondaryText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Item { width: 1; height: 4 }
    QorButton {
        id: createButton
        objectName: "emptyCreateButton"
        anchors.horizontalCenter: parent.horizontalCenter
        width: implicitContentWidth + leftPadding + rightPadding
        text: Strings.tr("createATicket")
        contentItem: Row {
            spacing: 8
            QorIcon { name: "add"; size: 20; color: "white"; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: createButton.text
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: "white"
            }
        }
        onClicked: empty.create()
    }
}
