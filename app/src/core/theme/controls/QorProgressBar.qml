import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// The theme's linear progress: accent on a #454560 track.
T.ProgressBar {
    id: control
    implicitWidth: parent ? parent.width : 200
    implicitHeight: 4
    background: Rectangle { radius: 2; color: "#454560" }
    contentItem: Item {
        Rectangle {
            width: control.indeterminate ? parent.width / 3 : control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: Theme.current.primary
        }
    }
}
