import QtQuick
import QtQuick.Shapes
import Qorvane.App

// The share of each of the first six servers: a ring of sections in proportion to their shares
// and a legend. Shares that add up to nothing draw an empty ring.
GlassCard {
    id: card
    objectName: "serverRing"
    // [{serverName, flag, percentage}]
    property var servers: []
    readonly property var shown: servers.slice(0, 6)
    readonly property var sections: UsageChart.ringSectionsOf(servers.map(s => s.percentage))

    Column {
        width: parent.width
        spacing: 12
        Text {
            text: "Uso por servidor"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.current.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Row {
            width: parent.width
            spacing: 16
            Item {
                id: ring
                width: 100
                height: 100
                readonly property real thickness: 26
                readonly property real middle: 20 + thickness / 2
                // The empty ring, under the sections.
                Shape {
                    anchors.fill: parent
                    ShapePath {
                        strokeColor: Theme.current.inputFill
                        strokeWidth: ring.thickness
                        fillColor: "transparent"
                        capStyle: ShapePath.FlatCap
                        PathAngleArc {
                            centerX: 50; centerY: 50
                            radiusX: ring.middle; radiusY: ring.middle
                            startAngle: 0; sweepAngle: 360
                        }
                    }
                }
                Repeater {
                    objectName: "ringSections"
                    model: card.sections
                    // Qt 6.4's qmllint does not follow this file's ids into a delegate or component.
                    // qmllint disable unqualified
                    delegate: Shape {
                        id: section
                        required property var modelData
                        // A 2 px gap between sections, measured on the ring's middle.
                        readonly property real gap: card.sections.length > 1 ? 2 / ring.middle * 180 / Math.PI : 0
                        anchors.fill: parent
                        ShapePath {
                            strokeColor: section.modelData.color
                            strokeWidth: ring.thickness
                            fillColor: "transparent"
                            capStyle: ShapePath.FlatCap
                            PathAngleArc {
                                centerX: 50; centerY: 50
                                radiusX: ring.middle; radiusY: ring.middle
                                startAngle: -90 + section.modelData.start
                                sweepAngle: Math.max(0, section.modelData.sweep - section.gap)
                            }
                        }
                    }
                    // qmllint enable unqualified
                }
            }
            Column {
                width: parent.width - ring.width - 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Repeater {
                    objectName: "legend"
                    model: card.shown
                    // Qt 6.4's qmllint does not follow this file's ids into a delegate or component.
                    // qmllint disable unqualified
                    delegate: Row {
                        id: legendRow
                        required property int index
                        required property var modelData
                        width: parent.width
                        spacing: 8
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 10
                            height: 10
                            radius: 3
                            color: UsageChart.ringColor(legendRow.index)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: legendRow.modelData.flag
                            font.pixelSize: 14
                            Accessible.ignored: true
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: legendRow.width - 10 - 24 - percent.implicitWidth - 24
                            text: legendRow.modelData.serverName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            color: Theme.current.primaryText
                        }
                        Text {
                            id: percent
                            objectName: "legendPercent"
                            anchors.verticalCenter: parent.verticalCenter
                            text: UsageChart.percentText(legendRow.modelData.percentage)
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: Theme.current.secondaryText
                        }
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }
}
