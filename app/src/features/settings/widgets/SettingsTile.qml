import QtQuick
import Qorvane.App

// One settings row: a tinted icon box, the title (with an optional badge) and up to two lines of
// subtitle, and at its end a chevron (Navigation), a switch (Toggle) or nothing (Plain). `tapAction`
// and `switchAction` are functions; without `tapAction` the row does not react to taps. An optional
// feedback line stands under the card.
Column {
    id: root
    enum Type { Navigation, Toggle, Plain }

    property string iconName
    property color iconColor: Theme.accent
    property string title
    property string subtitle
    property string badge
    property int type: SettingsTile.Navigation
    property bool switchValue: false
    property var tapAction: null
    property var switchAction: null
    property string feedback
    property bool feedbackPositive: true

    readonly property bool tappable: typeof tapAction === "function"
    readonly property alias switchItem: toggle

    width: parent ? parent.width : 360

    function tap() {
        if (root.tappable)
            // tapAction holds the function the tile's owner passes in.
            // qmllint disable
            root.tapAction()
            // qmllint enable
    }

    Item {
        width: root.width
        height: card.height + 4

        Rectangle {
            id: card
            objectName: "tileCard"
            x: 16
            y: 2
            width: parent.width - 32
            height: Math.max(64, content.implicitHeight + 24)
            radius: 12
            color: Theme.card
            border.width: card.activeFocus ? 2 : 0
            border.color: Theme.accent
            activeFocusOnTab: root.tappable
            Accessible.role: Accessible.Button
            Accessible.name: root.title
            Accessible.description: root.subtitle
            Accessible.ignored: !root.tappable
            Accessible.onPressAction: root.tap()
            Keys.onReturnPressed: root.tap()
            Keys.onEnterPressed: root.tap()
            Keys.onSpacePressed: root.tap()

            TapHandler {
                enabled: root.tappable
                onTapped: root.tap()
            }

            Rectangle {
                id: iconBox
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                radius: 8
                color: Qt.rgba(root.iconColor.r, root.iconColor.g, root.iconColor.b, 0.15)
                QorIcon {
                    anchors.centerIn: parent
                    name: root.iconName
                    size: 20
                    color: root.iconColor
                }
            }

            Column {
                id: content
                anchors.left: iconBox.right
                anchors.leftMargin: 14
                anchors.right: trailing.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Row {
                    width: parent.width
                    spacing: 8
                    Text {
                        id: titleText
                        objectName: "tileTitle"
                        width: Math.min(implicitWidth, parent.width - (badgePill.visible ? badgePill.width + 8 : 0))
                        text: root.title
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.Medium
                        color: Theme.textPrimary
                        textFormat: Text.PlainText
                    }
                    Rectangle {
                        id: badgePill
                        objectName: "tileBadge"
                        visible: root.badge.length > 0
                        anchors.verticalCenter: titleText.verticalCenter
                        width: badgeText.implicitWidth + 12
                        height: badgeText.implicitHeight + 4
                        radius: height / 2
                        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.15)
                        border.width: 1
                        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.4)
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: root.badge
                            font.family: Theme.fontFamily
                            font.pixelSize: 9
                            font.bold: true
                            font.letterSpacing: 0.3
                            color: Theme.accent
                            textFormat: Text.PlainText
                        }
                    }
                }
                Text {
                    objectName: "tileSubtitle"
                    visible: root.subtitle.length > 0
                    width: parent.width
                    text: root.subtitle
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.textSecondary
                    textFormat: Text.PlainText
                }
            }

            Item {
                id: trailing
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: root.type === SettingsTile.Toggle ? toggle.width
                     : root.type === SettingsTile.Navigation ? 24 : 0
                height: 32
                QorIcon {
                    objectName: "tileChevron"
                    visible: root.type === SettingsTile.Navigation
                    anchors.centerIn: parent
                    name: "chevron_right"
                    size: 22
                    color: Theme.textSecondary
                }
                QorSwitch {
                    id: toggle
                    objectName: "tileSwitch"
                    visible: root.type === SettingsTile.Toggle
                    enabled: visible
                    anchors.centerIn: parent
                    text: root.title
                    checked: root.switchValue
                    onToggled: {
                        const wanted = checked
                        // The row shows the setting, not the click: the owner's answer moves it.
                        checked = Qt.binding(() => root.switchValue)
                        if (typeof root.switchAction === "function")
                            root.switchAction(wanted)
                    }
                }
            }
        }
    }

    SettingFeedbackText {
        objectName: "tileFeedback"
        visible: root.feedback.length > 0
        width: root.width
        text: root.feedback
        positive: root.feedbackPositive
    }
}
