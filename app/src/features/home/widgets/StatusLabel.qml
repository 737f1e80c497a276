import QtQuick
import Qorvane.App

// The line under the connect button naming the connection state, with cycling dots while busy
// and, during a protocol fallback, which protocol is being tried ("Probando CDN (1/3)"). When the
// state, the protocol tried or the attempt changes, the new line cross-fades over the old.
//
//   StatusLabel { status: Connection.status }
Item {
    id: root

    // A connectionStatus value (Connection.status).
    property var status
    // False while the page is not the top page: the dots hold still.
    property bool active: true

    readonly property int connectionState: status ? status.state : 0
    readonly property string retryingProtocol: status ? status.retryingProtocol : ""
    readonly property int fallbackAttempt: status ? status.fallbackAttempt : 0
    readonly property int totalFallbackProtocols: status ? status.totalFallbackProtocols : 0

    readonly property string key: HomeStatus.statusKey(connectionState, retryingProtocol)
    readonly property string text: key !== "" ? Strings.tr(key)
                                              : HomeStatus.fallbackText(retryingProtocol, fallbackAttempt,
                                                                        totalFallbackProtocols)
    readonly property color color: HomeStatus.statusColor(connectionState, Theme.textSecondary)
    readonly property int textSize: HomeStatus.statusSize(retryingProtocol)
    readonly property bool showsDots: HomeStatus.dots(connectionState)
    readonly property string lineKey: HomeStatus.lineKey(connectionState, retryingProtocol, fallbackAttempt)
    // The dots clock, 0 … 1 over 1200 ms, moved in the 300 ms steps that change what shows.
    property real dotsClock: 0
    readonly property int dotCount: HomeStatus.dotsAt(dotsClock)
    readonly property bool dotsRunning: dots.running

    implicitWidth: line.implicitWidth
    implicitHeight: 24
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    onShowsDotsChanged: if (!showsDots) dotsClock = 0
    onLineKeyChanged: {
        ghost.text = line.text
        ghost.color = line.color
        ghost.size = line.size
        ghost.opacity = 1
        line.opacity = 0
        crossFade.restart()
    }

    HomeSight {
        id: sight
        anchors.fill: parent
        active: root.active
    }

    Timer {
        id: dots
        interval: 300
        repeat: true
        running: root.showsDots && sight.seen
        onTriggered: root.dotsClock = (root.dotsClock + 0.25) % 1
    }

    component Line: Row {
        id: lineRow
        property real maxWidth
        property string text
        property color color
        property int size: 17
        property int dotCount: 0
        property bool dotted: false
        anchors.centerIn: parent
        width: Math.min(implicitWidth, maxWidth)
        Text {
            width: Math.min(implicitWidth, lineRow.maxWidth - (lineRow.dotted ? 20 : 0))
            text: lineRow.text
            color: lineRow.color
            font.family: Theme.fontFamily
            font.pixelSize: lineRow.size
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
        Text {
            visible: lineRow.dotted
            width: 20
            text: ".".repeat(lineRow.dotCount)
            color: lineRow.color
            font.family: Theme.fontFamily
            font.pixelSize: 17
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
    }

    Line {
        id: ghost
        objectName: "statusGhost"
        maxWidth: root.width
        opacity: 0
        visible: opacity > 0
    }
    Line {
        id: line
        objectName: "statusLine"
        maxWidth: root.width
        text: root.text
        color: root.color
        size: root.textSize
        dotted: root.showsDots
        dotCount: root.dotCount
    }

    ParallelAnimation {
        id: crossFade
        NumberAnimation { target: line; property: "opacity"; to: 1; duration: 300; easing.type: Easing.InOutQuad }
        NumberAnimation { target: ghost; property: "opacity"; to: 0; duration: 300; easing.type: Easing.InOutQuad }
    }
}
