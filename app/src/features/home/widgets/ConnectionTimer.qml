import QtQuick
import Qorvane.App

// The time since the tunnel came up, as HH:MM:SS, read afresh from `connectedAt` on every tick
// (never negative; hours unbounded). It ticks only while a person can see it.
//
//   ConnectionTimer { connectedAt: Connection.status.connectedAt }
Text {
    id: root

    property date connectedAt
    property bool active: true
    // Bumped every second; the text reads the clock again on each bump.
    property int ticks: 0

    text: root.ticks >= 0 ? HomeStatus.elapsedText(root.connectedAt) : ""
    // Monospaced so the digits keep their cells from second to second.
    font.family: "JetBrains Mono"
    font.pixelSize: 16
    font.weight: Font.Medium
    font.letterSpacing: 2
    color: Theme.textPrimary
    horizontalAlignment: Text.AlignHCenter
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    HomeSight {
        id: sight
        anchors.fill: parent
        active: root.active
        onSeenChanged: if (seen) root.ticks++
    }

    // A tick every 990 ms, fifteen of the connected button's frames, on the shared frame grid: the
    // new second is drawn in a frame the button draws anyway instead of one of its own. Read from
    // the clock on each tick, the time shown is never more than a tick behind, as with 1 s.
    FrameBeat {
        objectName: "connectionTimerTick"
        interval: 990
        running: sight.seen
        onTimeout: root.ticks++
    }
}
