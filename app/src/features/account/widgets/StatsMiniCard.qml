import QtQuick
import Qorvane.App

// A figure of the statistics page: an icon, the figure in large type and a caption.
GlassCard {
    id: card
    property string iconName
    property color tint: "#3B82F6"
    property string value
    property string caption

    Column {
        width: parent.width
        spacing: 6
        QorIcon { name: card.iconName; size: 22; color: card.tint }
        Text {
            objectName: "miniCardValue"
            width: parent.width
            text: card.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.weight: Font.Bold
            color: Theme.current.primaryText
        }
        Text {
            text: card.caption
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.current.secondaryText
        }
    }
}
