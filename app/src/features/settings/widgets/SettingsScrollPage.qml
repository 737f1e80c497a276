import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// A settings detail page: the bar, then one scrolling column inset `inset` on every side. A
// control reached by Tab scrolls into view.
Item {
    id: root
    property string title
    property real inset: 16
    property real spacing: 12
    property alias barActions: bar.actions
    property alias flickable: scroll
    default property alias content: column.data

    function revealFocus() {
        const item = root.Window.activeFocusItem
        let up = item
        while (up && up !== column)
            up = up.parent
        if (!up)
            return
        const top = item.mapToItem(column, 0, 0).y
        if (top < scroll.contentY + 8)
            scroll.contentY = Math.max(0, top - 16)
        else if (top + item.height > scroll.contentY + scroll.height - 8)
            scroll.contentY = Math.max(0, Math.min(column.height + 2 * root.inset - scroll.height,
                                                   top + item.height - scroll.height + 16))
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() { root.revealFocus() }
    }

    SettingsPageBar {
        id: bar
        title: root.title
    }
    Flickable {
        id: scroll
        objectName: "pageScroll"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.height + 2 * root.inset
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: root.inset
            y: root.inset
            width: scroll.width - 2 * root.inset
            spacing: root.spacing
        }
    }
}
