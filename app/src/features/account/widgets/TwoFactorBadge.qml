import QtQuick
import Qorvane.App

// A round tinted badge holding an icon, at the head of the two-factor steps.
Rectangle {
    id: badge
    property string iconName
    property color tint: "#3B82F6"
    width: 80
    height: 80
    radius: 40
    color: Qt.rgba(badge.tint.r, badge.tint.g, badge.tint.b, 0.15)
    QorIcon {
        anchors.centerIn: parent
        name: badge.iconName
        size: 40
        color: badge.tint
    }
}
