import QtQuick
import Qorvane.App

// A small coloured chip naming the protocol that carries the tunnel; nothing (no size at all)
// for Auto or no protocol. A change of protocol cross-fades the new chip over the old.
//
//   ProtocolIndicator { protocol: Connection.status.activeProtocol }
Item {
    id: root

    // A protocol's display name ("VLESS+Reality"), or empty.
    property string protocol
    readonly property string label: HomeStatus.chipLabel(protocol)
    readonly property color chipColor: HomeStatus.chipColor(protocol)

    implicitWidth: label !== "" ? chip.implicitWidth : 0
    implicitHeight: label !== "" ? chip.implicitHeight : 0
    visible: label !== ""
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    onLabelChanged: {
        ghost.label = chip.label
        ghost.tint = chip.tint
        ghost.opacity = chip.label !== "" ? 1 : 0
        chip.opacity = 0
        crossFade.restart()
    }

    component Chip: Rectangle {
        id: chipBox
        property string label
        property color tint
        implicitWidth: chipRow.implicitWidth + 20
        implicitHeight: chipRow.implicitHeight + 8
        anchors.centerIn: parent
        radius: 8
        color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
        border.width: 1
        border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.3)
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 6
                height: 6
                radius: 3
                color: chipBox.tint
            }
            Text {
                text: chipBox.label
                color: Qt.rgba(chipBox.tint.r, chipBox.tint.g, chipBox.tint.b, 0.9)
                font.family: "JetBrains Mono"
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.5
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                Accessible.ignored: true
            }
        }
    }

    Chip {
        id: ghost
        opacity: 0
        visible: opacity > 0 && label !== ""
    }
    Chip {
        id: chip
        objectName: "protocolChip"
        label: root.label
        tint: root.chipColor
    }

    ParallelAnimation {
        id: crossFade
        NumberAnimation { target: chip; property: "opacity"; to: 1; duration: 300; easing.type: Easing.InOutQuad }
        NumberAnimation { target: ghost; property: "opacity"; to: 0; duration: 300; easing.type: Easing.InOutQuad }
    }
}
