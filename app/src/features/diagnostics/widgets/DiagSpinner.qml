import QtQuick
import Qorvane.App

// A turning refresh mark while `spinning`; it turns only while someone can see it and stands
// upright again when it stops.
QorIcon {
    id: root
    property bool spinning: false
    readonly property bool seen: visible && Window.window !== null
                                 && Window.window.visibility !== Window.Hidden
                                 && Window.window.visibility !== Window.Minimized
    name: "autorenew"
    NumberAnimation on rotation {
        id: turn
        from: 0
        to: 360
        duration: 2000
        loops: Animation.Infinite
        running: root.spinning && root.seen
        onStopped: root.rotation = 0
    }
}
