import QtQuick

// The shimmer's time: `phase` runs from -0.15 to 1.15 once every 1500 ms, in 40 ms steps, while
// `running`. One clock can drive many placeholders (see ShimmerServerList).
Timer {
    id: clock

    readonly property int sweepMs: 1500
    property real phase: -0.15
    property real elapsed: 0

    interval: 40
    repeat: true
    onTriggered: {
        elapsed = (elapsed + interval) % sweepMs
        phase = -0.15 + 1.3 * elapsed / sweepMs
    }
}
