import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// The account pages' blue spinner; it turns only while it is shown.
BusyIndicator {
    id: spinner
    width: 40
    height: 40
    running: spinner.visible
    Accessible.role: Accessible.Indicator
    Accessible.name: Strings.tr("loading")
    // The id names a part the file uses below; it makes the assignment immediate, as intended.
    // qmllint disable deferred-property-id
    contentItem: Item {
    // qmllint enable deferred-property-id
        implicitWidth: 40
        implicitHeight: 40
        Rectangle {
            id: ring
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: Math.max(2, spinner.width / 12)
            border.color: Qt.rgba(0.23, 0.51, 0.96, 0.25)
        }
        Item {
            anchors.fill: parent
            Rectangle {
                width: ring.border.width * 1.6
                height: width
                radius: width / 2
                color: "#3B82F6"
                x: parent.width / 2 - width / 2
                y: ring.border.width / 2 - height / 2
            }
            RotationAnimator on rotation {
                running: spinner.running
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
            }
        }
    }
}
