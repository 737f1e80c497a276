import QtQuick
import Qorvane.App

// One speed figure of the statistics card: an arrow, the value counting to its input over 400 ms,
// "Mbps", and a caption in the series colour.
//
// Laid out with bindings and anchors, not a Row and a Column: the figure's width changes on most
// steps of the count, and a positioner settles that in the next frame's polish, which asks the
// window for one more, empty, frame right after it.
Item {
    id: root

    property real value: 0
    property string icon: "arrow_downward"
    property color tint: "#3B82F6"
    property string caption
    readonly property alias figure: figure

    implicitWidth: Math.max(line.width, captionText.implicitWidth)
    implicitHeight: line.height + 2 + captionText.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: caption + " " + figure.text + " Mbps"

    Item {
        id: line
        anchors.horizontalCenter: parent.horizontalCenter
        width: unit.x + unit.width
        height: Math.max(arrow.height, valueText.height, unit.height)
        QorIcon {
            id: arrow
            anchors.baseline: valueText.baseline
            name: root.icon
            size: 12
            color: root.tint
        }
        Text {
            id: valueText
            objectName: "speedValueText"
            x: arrow.width + 3
            text: figure.text
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.Bold
            Accessible.ignored: true
            SpeedFigure {
                id: figure
                objectName: "speedFigure"
                anchors.fill: parent
                input: root.value
            }
        }
        Text {
            id: unit
            x: valueText.x + valueText.width + 2
            anchors.baseline: valueText.baseline
            text: "Mbps"
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 10
            font.weight: Font.Medium
            Accessible.ignored: true
        }
    }
    Text {
        id: captionText
        y: line.height + 2
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.caption
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.8)
        font.family: Theme.fontFamily
        font.pixelSize: 10
        font.weight: Font.Medium
        Accessible.ignored: true
    }
}
