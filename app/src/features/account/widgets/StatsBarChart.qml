import QtQuick
import Qorvane.App

// The daily traffic in GB as bars: the axis reaches 1.3 times the highest day (at least 1), bars
// are coloured by their share of the peak, and dates stand under every bar, every other or every
// seventh, by how many days there are. Hovering or tapping a bar tells its value.
GlassCard {
    id: card
    objectName: "dailyChart"
    // [{gb, label}]
    property var days: []

    readonly property var values: days.map(d => d.gb)
    readonly property real peak: UsageChart.peakOf(values)
    readonly property real axisTop: UsageChart.axisMax(peak)
    readonly property var marks: UsageChart.axisMarksOf(axisTop)
    readonly property int barWidth: UsageChart.barWidth(days.length)

    Column {
        width: parent.width
        spacing: 12

        Text {
            objectName: "chartEmptyText"
            visible: card.days.length === 0
            width: parent.width
            height: 60
            text: "Sin datos de tráfico para este periodo"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.current.secondaryText
        }
        Text {
            visible: card.days.length > 0
            text: "Tráfico diario"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.current.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item {
            id: chart
            visible: card.days.length > 0
            width: parent.width
            height: 180 + 20
            readonly property real axisWidth: 34
            readonly property real plotWidth: width - axisWidth
            readonly property real plotHeight: 180
            readonly property real slot: card.days.length > 0 ? plotWidth / card.days.length : 0

            // Value marks and faint grid lines.
            Repeater {
                model: card.marks
                // Qt 6.4's qmllint does not follow this file's ids into a delegate or component.
                // qmllint disable unqualified
                delegate: Item {
                    required property real modelData
                    y: chart.plotHeight - chart.plotHeight * modelData / card.axisTop
                    width: chart.width
                    Rectangle {
                        x: chart.axisWidth
                        width: chart.plotWidth
                        height: 1
                        color: Theme.current.secondaryText
                        opacity: 0.12
                    }
                    Text {
                        width: chart.axisWidth - 6
                        y: -height / 2
                        text: parent.modelData.toFixed(1)
                        horizontalAlignment: Text.AlignRight
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 10
                        color: Theme.current.secondaryText
                    }
                }
                // qmllint enable unqualified
            }
            Repeater {
                objectName: "bars"
                model: card.days
                // Qt 6.4's qmllint does not follow this file's ids into a delegate or component.
                // qmllint disable unqualified
                delegate: Item {
                    id: bar
                    required property int index
                    required property var modelData
                    readonly property color colour: UsageChart.barColor(bar.modelData.gb, card.peak)
                    readonly property bool showTip: hover.hovered || tapped
                    property bool tapped: false
                    x: chart.axisWidth + chart.slot * index
                    width: chart.slot
                    height: chart.height

                    Item {
                        objectName: "bar" + bar.index
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: chart.plotHeight - height
                        width: card.barWidth
                        height: chart.plotHeight * bar.modelData.gb / card.axisTop
                        clip: true
                        Behavior on height { NumberAnimation { duration: 150 } }
                        // Rounded at the top only: the lower corners run below the clip.
                        Rectangle {
                            width: parent.width
                            height: parent.height + radius
                            radius: card.barWidth / 2
                            gradient: Gradient {
                                GradientStop { position: 0; color: bar.colour }
                                GradientStop { position: 1; color: Qt.rgba(bar.colour.r, bar.colour.g, bar.colour.b, 0.7) }
                            }
                        }
                    }
                    Text {
                        visible: UsageChart.showsLabel(bar.index, card.days.length)
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: chart.plotHeight + 4
                        text: bar.modelData.label
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 10
                        color: Theme.current.secondaryText
                    }
                    HoverHandler { id: hover }
                    TapHandler { onTapped: bar.tapped = !bar.tapped }
                    QorToolTip {
                        visible: bar.showTip
                        text: bar.modelData.gb.toFixed(2) + " GB"
                    }
                }
                // qmllint enable unqualified
            }
        }
        Text {
            visible: card.days.length > 0
            anchors.right: parent.right
            text: "GB"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.current.secondaryText
        }
    }
}
