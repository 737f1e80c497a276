import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// The frequently asked questions, each a row that opens and closes its answer (all closed at
// first, each on its own). Texts are looked up through Strings, so they follow the language.
Column {
    id: faqs
    // The question and answer keys, in the order they are shown.
    readonly property var entries: [
        ["faqCantConnect", "faqCantConnectAnswer"],
        ["faqSlowConnection", "faqSlowConnectionAnswer"],
        ["faqDisconnects", "faqDisconnectsAnswer"],
        ["faqChangeServer", "faqChangeServerAnswer"],
        ["faqCancelSub", "faqCancelSubAnswer"],
        ["faqMultiDevice", "faqMultiDeviceAnswer"],
        ["faqWhichProtocol", "faqWhichProtocolAnswer"],
        ["faqAppNotWorking", "faqAppNotWorkingAnswer"]
    ]

    width: parent ? parent.width : 0

    // Qt 6.4's qmllint cannot see this one through (an id inside a delegate or a deferred part).
    // qmllint disable unqualified deferred-property-id
    Repeater {
        model: faqs.entries
        delegate: Column {
            id: entry
            required property var modelData
            required property int index
            width: faqs.width

            AbstractButton {
                id: row
                objectName: "faqRow" + entry.index
                width: parent.width
                checkable: true
                focusPolicy: Qt.StrongFocus
                implicitHeight: Math.max(48, question.implicitHeight + 24)
                Accessible.role: Accessible.Button
                Accessible.name: Strings.tr(entry.modelData[0])
                Accessible.checkable: true
                Accessible.checked: row.checked
                Accessible.onPressAction: row.toggle()
                Keys.onReturnPressed: row.toggle()
                Keys.onEnterPressed: row.toggle()

                background: Rectangle {
                    radius: 8
                    color: row.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.08) : "transparent"
                    border.color: Theme.current.primary
                    border.width: row.visualFocus ? 2 : 0
                }
                contentItem: Item {
                    QorIcon {
                        id: bubble
                        anchors.left: parent.left
                        anchors.leftMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chat_bubble_outline"
                        size: 20
                        color: Theme.current.primary
                    }
                    Text {
                        id: question
                        anchors.left: bubble.right
                        anchors.leftMargin: 12
                        anchors.right: chevron.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: Strings.tr(entry.modelData[0])
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: Theme.current.primaryText
                    }
                    QorIcon {
                        id: chevron
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.checked ? "expand_less" : "expand_more"
                        size: 22
                        color: Theme.current.secondaryText
                    }
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
            Text {
                objectName: "faqAnswer" + entry.index
                visible: row.checked
                width: parent.width
                leftPadding: 36
                rightPadding: 8
                bottomPadding: 12
                text: Strings.tr(entry.modelData[1])
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 13
                lineHeight: 1.25
                color: Theme.current.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Rectangle {
                visible: entry.index < faqs.entries.length - 1
                width: parent.width
                height: 1
                color: Theme.current.dividerColor
            }
        }
    }
    // qmllint enable unqualified deferred-property-id
}
