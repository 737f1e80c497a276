import QtQuick
import Qorvane.App

// A server's mean load (percent): a 60×4 bar, or with `dot` set an 8 px dot that a screen reader
// announces as "Carga media (55%)". Colour and fill come from ServerLoad.
Item {
    id: root
    property real load: 0
    property bool dot: false

    implicitWidth: dot ? 8 : 60
    implicitHeight: dot ? 8 : 4

    Accessible.role: Accessible.StaticText
    Accessible.name: ServerLoad.label(root.load)

    Rectangle {
        objectName: "loadTrack"
        visible: !root.dot
        anchors.fill: parent
        radius: 2
        color: Theme.border
        opacity: 0.5
    }
    Rectangle {
        objectName: "loadFill"
        visible: !root.dot
        height: parent.height
        width: parent.width * ServerLoad.fraction(root.load)
        radius: 2
        color: ServerLoad.color(root.load)
    }
    Rectangle {
        objectName: "loadDot"
        visible: root.dot
        anchors.centerIn: parent
        width: 8
        height: 8
        radius: 4
        color: ServerLoad.color(root.load)
    }
}
