import QtQuick
import Qorvane.App

// The banner that shows or hides the advanced settings: a tune icon, the text, and a chevron that
// turns half a turn when open. Open: icon, text and chevron in the accent blue, border in it at 30 %.
Item {
    id: root
    property bool open: false
    signal activated()

    implicitHeight: card.height + 24

    Rectangle {
        id: card
        x: 16
        y: 16
        width: parent.width - 32
        height: 56
        radius: 12
        color: Theme.card
        border.width: activeFocus ? 2 : 1
        border.color: activeFocus ? Theme.accent
                    : root.open ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.3) : Theme.border
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: label.text
        Accessible.onPressAction: root.activated()
        Keys.onReturnPressed: root.activated()
        Keys.onEnterPressed: root.activated()
        Keys.onSpacePressed: root.activated()
        TapHandler { onTapped: root.activated() }

        readonly property color tone: root.open ? Theme.accent : Theme.textSecondary

        QorIcon {
            id: icon
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: "tune"
            size: 22
            color: card.tone
        }
        Text {
            id: label
            objectName: "bannerText"
            anchors.left: icon.right
            anchors.leftMargin: 12
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: Strings.tr(root.open ? "hideAdvancedOptions" : "showAdvancedOptions")
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.Medium
            color: root.open ? Theme.accent : Theme.textPrimary
            textFormat: Text.PlainText
        }
        QorIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: "expand_more"
            size: 24
            color: card.tone
            rotation: root.open ? 180 : 0
            Behavior on rotation { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
        }
    }
}
