import QtQuick
import Qorvane.App

// The server list while it loads: six equal, non-scrolling rows of placeholders. Fill the list's
// area with it; it lays out only the rows that fit.
//
//   ShimmerServerList { anchors.fill: parent; visible: servers.loading }
Item {
    id: root

    readonly property int rowCount: 6
    readonly property real rowHeight: 88
    property real spacing: 10
    property real padding: 16
    // Rows that fit the height (at least one).
    readonly property int fitting: Math.max(1, Math.min(rowCount,
        Math.floor((height - 2 * padding + spacing) / (rowHeight + spacing))))

    clip: true
    readonly property bool seen: visible && Window.window !== null
                                 && Window.window.visibility !== Window.Hidden
                                 && Window.window.visibility !== Window.Minimized

    // One clock for every placeholder: one frame per step serves them all.
    ShimmerClock {
        id: sweepClock
        running: root.seen && root.width > 0 && root.height > 0
    }
    Accessible.role: Accessible.Indicator
    Accessible.name: Strings.tr("loading")

    Column {
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: root.spacing

        // Qt 6.4's qmllint does not see that this inline component only lives inside this file.
        // qmllint disable unqualified
        Repeater {
            model: root.rowCount
            delegate: Rectangle {
                required property int index
                objectName: "shimmerServerRow"
                width: parent.width
                height: root.rowHeight
                radius: 16
                color: Theme.card
                // Rows that do not fit are not drawn (nor do their placeholders sweep).
                visible: index < root.fitting

                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 14

                    ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase;
                        anchors.verticalCenter: parent.verticalCenter
                        width: 46; height: 46; radius: 23
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 46 - right.width - 2 * parent.spacing
                        spacing: 8
                        ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; width: 120; height: 14 }
                        ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; width: 80; height: 10 }
                        ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; width: 140; height: 3; radius: 1.5 }
                    }
                    Column {
                        id: right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36
                        spacing: 8
                        ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; anchors.right: parent.right; width: 22; height: 22; radius: 11 }
                        ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; anchors.right: parent.right; width: 36; height: 12 }
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
