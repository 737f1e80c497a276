import QtQuick
import Qorvane.App

// One speed figure of the statistics card: an arrow, the value counting to its input over 400 ms,
// "Mbps", and a caption in the series colour.
Column {
    id: root

    property real value: 0
    property string icon: "arrow_downward"
    property color tint: "#3B82F6"
    property string caption
    readonly property alias figure: figure

    spacing: 2
    Accessible.role: Accessible.StaticText
    Accessible.name: caption + " " + figure.text + " Mbps"

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        QorIcon {
            anchors.baseline: valueText.baseline
            name: root.icon
            size: 12
            color: root.tint
        }
        Item { width: 3; height: 1 }
        Text {
            id: valueText
            objectName: "speedValueText"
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
        Item { width: 2; height: 1 }
        Text {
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
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.caption
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.8)
        font.family: Theme.fontFamily
        font.pixelSize: 10
        font.weight: Font.Medium
        Accessible.ignored: true
    }
}
