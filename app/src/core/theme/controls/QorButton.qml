import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// The theme's buttons: kind "raised" (accent fill), "outlined" (accent border) or "text".
// Raised and outlined take the full width offered and are at least 52 px high. `accent` colours
// the fill, border and text (blue unless a screen asks for another, e.g. a destructive red).
T.Button {
    id: control
    property string kind: "raised"
    property color accent: Theme.current.primary
    readonly property bool raised: kind === "raised"
    readonly property bool outlined: kind === "outlined"

    implicitWidth: kind === "text" ? implicitContentWidth + leftPadding + rightPadding
                                   : (parent ? parent.width : implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: kind === "text" ? Math.max(40, implicitContentHeight + topPadding + bottomPadding)
                                    : Math.max(52, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 24
    rightPadding: 24
    topPadding: 14
    bottomPadding: 14
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (control.enabled) control.clicked()

    contentItem: Text {
        text: control.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: control.kind === "text" ? 15 : 16
        font.weight: control.kind === "text" ? Font.Medium : Font.DemiBold
        font.letterSpacing: control.kind === "text" ? 0 : 0.2
        color: !control.enabled ? Theme.current.secondaryText : control.raised ? "white" : control.accent
        Behavior on color { ColorAnimation { duration: 250 } }
    }

    background: Rectangle {
        radius: 14
        color: control.raised ? (control.enabled ? (control.down ? Qt.darker(control.accent, 1.1) : control.accent)
                                                 : Theme.current.fixedBorder)
                              : (control.down ? Qt.rgba(control.accent.r, control.accent.g, control.accent.b, 0.10) : "transparent")
        border.width: control.outlined ? 1.5 : 0
        border.color: control.accent
        Behavior on color { ColorAnimation { duration: 250 } }
    }
}
