import QtQuick
import Qorvane.App

// The questions under a header (an icon, the title and one line below it) on a card.
GlassCard {
    id: card
    property string iconName: "lightbulb"
    property string subtitle

    width: parent ? parent.width : 0

    Column {
        width: parent.width
        spacing: 8

        Row {
            width: parent.width
            spacing: 12
            Rectangle {
                width: 40
                height: 40
                radius: 12
                color: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.15)
                QorIcon { anchors.centerIn: parent; name: card.iconName; size: 22; color: "#3B82F6" }
            }
            Column {
                width: parent.width - 52
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: parent.width
                    text: Strings.tr("faq")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.bold: true
                    color: Theme.current.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    width: parent.width
                    text: card.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.current.secondaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        SupportFaqList {}
    }
}
