import QtQuick
import QtQuick.Shapes

// A line icon of the sign-in family, drawn as a path on a 24 px grid so that it takes any colour
// and size without image assets or effects.
Item {
    id: root

    property string name
    property color color: "white"
    property real size: 20
    property real strokeWidth: 2

    readonly property var paths: ({
        "mail": "M3 6h18v12H3z M3 6l9 7 9-7",
        "lock": "M5 11h14v10H5z M8 11V8a4 4 0 0 1 8 0v3",
        "lockOpen": "M5 11h14v10H5z M8 11V8a4 4 0 0 1 7.6-1.8",
        "person": "M8 8a4 4 0 1 0 8 0a4 4 0 1 0 -8 0 M4 21c0-4 4-6 8-6s8 2 8 6",
        "gift": "M4 11h16v10H4z M3 7h18v4H3z M12 7v14 M12 7c-1.5-3.5-6-4-6-1.2c0 1.6 3 1.2 6 1.2 M12 7c1.5-3.5 6-4 6-1.2c0 1.6-3 1.2-6 1.2",
        "eye": "M2 12c3-5 6.5-7 10-7s7 2 10 7c-3 5-6.5 7-10 7s-7-2-10-7z M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0",
        "eyeOff": "M2 12c3-5 6.5-7 10-7s7 2 10 7c-3 5-6.5 7-10 7s-7-2-10-7z M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0 M4 4l16 16",
        "arrowBack": "M20 12H5 M11 6l-6 6 6 6",
        "error": "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0 M12 7v6.5 M12 16.5v0.5",
        "lockReset": "M4.5 12a7.5 7.5 0 1 0 2.2-5.3 M4 3.5v4h4 M9.5 12h5v4.5h-5z M10.5 12v-1a1.5 1.5 0 0 1 3 0v1",
        "mailRead": "M3 6h18v7 M3 6v12h9 M3 6l9 7 9-7 M14.5 18.5l2.5 2.5 4.5-5",
        "shield": "M12 3l8 3v6c0 5-3.5 8-8 9c-4.5-1-8-4-8-9V6z",
        "hand": "M9 12V4.5a1.5 1.5 0 0 1 3 0V11 M12 10.5v-1a1.5 1.5 0 0 1 3 0V11 M15 11a1.5 1.5 0 0 1 3 0v4c0 3.5-2.5 6-6 6c-2.5 0-4-1.2-5-3l-2.2-4a1.5 1.5 0 0 1 2.6-1.5L9 14",
        "chevronRight": "M9 6l6 6-6 6",
        "check": "M5 12.5l4.5 4.5L19 7.5"
    })

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Shape {
        width: 24
        height: 24
        scale: root.size / 24
        transformOrigin: Item.TopLeft
        antialiasing: true

        ShapePath {
            strokeColor: root.color
            strokeWidth: root.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: root.paths[root.name] || "" }
        }
    }
}
