import QtQuick
import Qorvane.App

// One referral figure: an icon, the value and its label.
GlassCard {
    id: card
    property string iconName
    property color tint: "#3B82F6"
    property string value
    property string label

    Column {
        width: parent.width
        spacing: 6
        QorIcon { anchors.horizontalCenter: parent.horizontalCenter; name: card.iconName; size: 24; color: card.tint }
        Text {
            objectName: "statValue"
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.value
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.weight: Font.ExtraBold
            color: Theme.current.primaryText
        }
        Text {
            width: parent.width
            text: card.label
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.current.secondaryText
        }
    }
}
