import QtQuick
import Qorvane.App

// Makes its content shrink to 0.96 while pressed (120 ms, ease in-out) and, on a completed tap,
// plays a light haptic and then emits tap(). Sliding off before letting go cancels: the content
// springs back and nothing fires. The whole rectangle catches taps, transparent parts included.
// Space or Enter taps it from the keyboard; screen readers press it as a button.
//
//   TapScale {
//       accessibleName: server.name
//       onTap: ServerBottomSheet.open()
//       ServerCard { … }
//   }
Item {
    id: root

    default property alias content: holder.data
    property string accessibleName
    readonly property bool pressed: area.pressed && area.containsPress
    signal tap()

    function fire() {
        Haptics.light()
        root.tap()
    }

    implicitWidth: (holder.children.length > 0 ? (holder.children[0].implicitWidth || holder.children[0].width) : 0)
    implicitHeight: (holder.children.length > 0 ? holder.children[0].height : 0)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: root.fire()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.fire()
        }
    }

    Item {
        id: holder
        objectName: "tapScaleContent"
        anchors.fill: parent
        scale: root.pressed ? 0.96 : 1.0
        Behavior on scale {
            NumberAnimation { duration: 120; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        // Released outside the item is no click: that is the cancelled tap.
        onClicked: root.fire()
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        visible: root.activeFocus
        color: "transparent"
        radius: 8
        border.width: 2
        border.color: Theme.accent
    }
}
