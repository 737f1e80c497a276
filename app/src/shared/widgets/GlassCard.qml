import QtQuick
import Qorvane.App

// A rounded, bordered card in the palette's card colours around its content.
//
//   GlassCard {
//       innerSpacing: 16; outerSpacing: 0; cornerRadius: 20; borderWidth: 1
//       // optional: borderColor: "#3B82F6"; gradient: Gradient { … }  (replaces the fill)
//       Label { text: "…" }
//   }
//
// The content sits inside the inner spacing; the card takes its (first) content item's implicit
// size unless given one. Give the content `width: parent.width` to follow the card's width.
Item {
    id: root

    default property alias content: holder.data
    property real innerSpacing: 16
    property real outerSpacing: 0
    property real cornerRadius: 20
    property real borderWidth: 1
    // Unset: the palette's glass-border colour.
    property color borderColor: Theme.glassBorder
    // Set: fills the card in place of the card colour.
    property Gradient gradient: null
    // The drawn box, for tests and for callers that need its geometry.
    readonly property alias box: box

    implicitWidth: (holder.children.length > 0 ? (holder.children[0].implicitWidth || holder.children[0].width) : 0) + 2 * (innerSpacing + outerSpacing)
    implicitHeight: (holder.children.length > 0 ? holder.children[0].height : 0) + 2 * (innerSpacing + outerSpacing)

    Rectangle {
        id: box
        objectName: "glassCardBox"
        anchors.fill: parent
        anchors.margins: root.outerSpacing
        radius: root.cornerRadius
        color: root.gradient ? "transparent" : Theme.card
        gradient: root.gradient
        border.width: root.borderWidth
        border.color: root.borderColor
        antialiasing: true

        Item {
            id: holder
            anchors.fill: parent
            anchors.margins: root.innerSpacing
        }
    }
}
