import QtQuick
import Qorvane.App

// The servers tab's map view: our own tile map (drag to pan, wheel or pinch to zoom, + and - keys),
// one marker per country of the filtered list coloured by its mean load, the selected server's
// country larger and pulsing, and while connected the line to it. A marker hands the first server
// of its country (in the list's order) to `serverSelected`.
Item {
    id: root

    required property CountryGroupModel groups
    // The connection's selected server's country code ("" when none) and whether it is connected.
    property string selectedCode: ""
    property bool connected: false
    signal serverSelected(string serverId, string name)

    readonly property alias map: tiles
    clip: true
    // A hidden map draws nothing and fetches no tile: draw it when it is shown.
    onVisibleChanged: if (visible) tiles.update()

    HomeSight { id: sight; anchors.fill: parent }

    TileMapItem {
        id: tiles
        objectName: "serverMapTiles"
        anchors.fill: parent
        urlTemplate: ServerMapConfig.tilesUrl
        dark: Theme.isDark
        backgroundColor: Theme.isDark ? "#0D0D14" : "#F5F5F5"
        lineVisible: root.connected && root.selectedCode !== ""
        lineTargetCode: root.selectedCode
        activeFocusOnTab: true
        Accessible.role: Accessible.Graphic
        Accessible.name: Strings.tr("servers")
        Keys.onPressed: event => {
            const step = 80
            if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal) tiles.zoom = tiles.zoom + 0.5
            else if (event.key === Qt.Key_Minus) tiles.zoom = tiles.zoom - 0.5
            else if (event.key === Qt.Key_Left) tiles.panBy(step, 0)
            else if (event.key === Qt.Key_Right) tiles.panBy(-step, 0)
            else if (event.key === Qt.Key_Up) tiles.panBy(0, step)
            else if (event.key === Qt.Key_Down) tiles.panBy(0, -step)
            else return
            tiles.retryFailedTiles()
            event.accepted = true
        }

        DragHandler {
            id: drag
            target: null
            property point last
            onActiveChanged: {
                last = Qt.point(0, 0)
                if (!active)
                    tiles.retryFailedTiles()
            }
            onTranslationChanged: {
                tiles.panBy(translation.x - last.x, translation.y - last.y)
                last = Qt.point(translation.x, translation.y)
            }
        }
        PinchHandler {
            target: null
            property real startZoom
            onActiveChanged: {
                if (active)
                    startZoom = tiles.zoom
                else
                    tiles.retryFailedTiles()
            }
            onActiveScaleChanged: tiles.zoomAround(startZoom + Math.log2(activeScale), centroid.position)
        }
        WheelHandler {
            target: null
            onWheel: event => {
                tiles.zoomAround(tiles.zoom + event.angleDelta.y / 480, point.position)
                tiles.retryFailedTiles()
            }
        }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: 2
            border.color: Theme.accent
            visible: tiles.activeFocus
        }
    }

    // The pulse of the selected country's ring: 0 to 1 every 1500 ms, only while seen.
    NumberAnimation {
        id: pulse
        target: pulseValue
        property: "value"
        from: 0
        to: 1
        duration: 1500
        loops: Animation.Infinite
        running: sight.seen && root.selectedCode !== ""
    }
    QtObject { id: pulseValue; property real value: 0 }

    // Qt 6.4's qmllint cannot see ids through a delegate.
    // qmllint disable unqualified
    Repeater {
        model: root.groups
        delegate: Item {
            id: marker
            required property string code
            required property string firstServerId
            required property bool hasCoordinate
            required property real latitude
            required property real longitude
            required property color markerColor
            readonly property bool selected: root.selectedCode.toUpperCase() === code
            readonly property int diameter: selected ? 28 : 20
            readonly property point at: {
                tiles.viewRevision // follows every move of the map
                return tiles.project(latitude, longitude)
            }
            objectName: "serverMapMarker:" + code
            visible: hasCoordinate
            width: diameter + 16
            height: diameter + 16
            x: at.x - width / 2
            y: at.y - height / 2
            activeFocusOnTab: hasCoordinate
            Accessible.role: Accessible.Button
            Accessible.name: code
            Accessible.onPressAction: marker.choose()
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true
                    marker.choose()
                }
            }
            function choose() {
                Haptics.selection()
                const first = root.groups.firstServerOf(code)
                root.serverSelected(firstServerId, first ? first.name : firstServerId)
            }

            Rectangle {
                visible: marker.selected
                anchors.centerIn: parent
                width: marker.diameter + 8 + 10 * pulseValue.value
                height: width
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: marker.markerColor
                opacity: 0.6 - 0.5 * pulseValue.value
            }
            Rectangle {
                anchors.centerIn: parent
                width: marker.diameter + 6 + 8
                height: width
                radius: width / 2
                color: Qt.rgba(marker.markerColor.r, marker.markerColor.g, marker.markerColor.b, 0.2)
            }
            Rectangle {
                anchors.centerIn: parent
                width: marker.diameter
                height: width
                radius: width / 2
                color: marker.markerColor
                border.width: marker.activeFocus ? 2.5 : 1.5
                border.color: marker.activeFocus ? Theme.accent : Qt.rgba(1, 1, 1, 0.3)
                Text {
                    anchors.centerIn: parent
                    text: marker.code
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: marker.selected ? 10 : 8
                    font.weight: Font.ExtraBold
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: marker.choose()
            }
        }
    }
    // qmllint enable unqualified
}
