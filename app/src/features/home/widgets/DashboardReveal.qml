import QtQuick

// A part of the dashboard that fades and collapses into an empty box (`collapsedHeight`) when
// not `shown`, with the standard ease-in-out size curve.
Item {
    id: root

    property bool shown: true
    property int duration: 350
    property real collapsedHeight: 0
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: shown ? holder.childrenRect.height : collapsedHeight
    height: implicitHeight
    clip: true
    opacity: shown ? 1 : 0
    visible: opacity > 0 || height > collapsedHeight

    Behavior on implicitHeight {
        NumberAnimation { duration: root.duration; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
    }
    Behavior on opacity {
        NumberAnimation { duration: root.duration; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
    }

    Item {
        id: holder
        width: root.width
    }
}
