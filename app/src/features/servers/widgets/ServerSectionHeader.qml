import QtQuick
import Qorvane.App

// A section title of the servers list: icon, title and, when it can fold, an arrow; then the
// whole row folds and unfolds the section.
Item {
    id: header

    property string title
    property string iconName
    property color iconColor: Theme.textSecondary
    property bool collapsible: false
    property bool expanded: true
    signal toggled()

    implicitHeight: 36
    activeFocusOnTab: collapsible
    Accessible.role: collapsible ? Accessible.Button : Accessible.Heading
    Accessible.name: title
    Accessible.checkable: collapsible
    Accessible.checked: collapsible && expanded
    Accessible.onPressAction: if (collapsible) header.toggled()
    Keys.onPressed: event => {
        if (collapsible && (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
            event.accepted = true
            header.toggled()
        }
    }

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        QorIcon { name: header.iconName; size: 16; color: header.iconColor; anchors.verticalCenter: parent.verticalCenter }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: header.title
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            font.letterSpacing: 0.5
            color: Theme.textSecondary
        }
    }
    QorIcon {
        visible: header.collapsible
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        name: header.expanded ? "keyboard_arrow_up" : "keyboard_arrow_down"
        size: 20
        color: Theme.textSecondary
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
        visible: header.activeFocus
    }
    MouseArea {
        anchors.fill: parent
        enabled: header.collapsible
        onClicked: header.toggled()
    }
}
