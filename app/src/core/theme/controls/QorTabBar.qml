import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// The theme's tab bar: no divider line; children are QorTabButton.
T.TabBar {
    id: control
    implicitWidth: parent ? parent.width : contentWidth
    implicitHeight: 48
    contentItem: ListView {
        model: control.contentModel
        currentIndex: control.currentIndex
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        interactive: false
    }
    background: null
}
