import QtQuick
import Qorvane.App

// One message of a thread: the person's own on the right in blue, the support team's on the left
// in a dark bubble under its name; the corner nearest the sender is less rounded. The time is
// below, on the same side.
Item {
    id: bubble
    property string content
    property bool isAdmin: false
    property string timeText
    // The widest a bubble may grow.
    property real maxBubbleWidth: width * 0.75

    readonly property color fill: bubble.isAdmin ? "#1A1A2E" : "#3B82F6"

    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.left: bubble.isAdmin ? parent.left : undefined
        anchors.right: bubble.isAdmin ? undefined : parent.right
        spacing: 4

        Text {
            visible: bubble.isAdmin
            text: "Support Team"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: "#8B5CF6"
            Accessible.ignored: true
        }
        Rectangle {
            id: box
            objectName: "messageBubble"
            anchors.left: bubble.isAdmin ? parent.left : undefined
            anchors.right: bubble.isAdmin ? undefined : parent.right
            width: Math.min(messageText.implicitWidth, bubble.maxBubbleWidth - 28) + 28
            height: messageText.height + 20
            radius: 16
            color: bubble.fill
            Accessible.role: Accessible.StaticText
            Accessible.name: (bubble.isAdmin ? "Support Team: " : "") + bubble.content + ", " + bubble.timeText

            // The sender's corner: a square patch with a small radius over the round one.
            Rectangle {
                width: 16
                height: 16
                radius: 4
                color: bubble.fill
                anchors.bottom: parent.bottom
                anchors.left: bubble.isAdmin ? parent.left : undefined
                anchors.right: bubble.isAdmin ? undefined : parent.right
            }
            Text {
                id: messageText
                objectName: "messageText"
                x: 14
                y: 10
                width: Math.min(implicitWidth, bubble.maxBubbleWidth - 28)
                text: bubble.content
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 14
                lineHeight: 1.2
                color: "white"
            }
        }
        Text {
            anchors.left: bubble.isAdmin ? parent.left : undefined
            anchors.right: bubble.isAdmin ? undefined : parent.right
            text: bubble.timeText
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.current.secondaryText
            Accessible.ignored: true
        }
    }
}
