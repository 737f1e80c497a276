import QtQuick

// Keeps the keyboard focus in sight on a scrolling page: when focus moves (Tab, Shift+Tab) to an
// item inside `flickable` that lies wholly or partly outside its visible part, the page scrolls
// just far enough to show it. Focus elsewhere (a dialog, the side bar) leaves the page alone.
//
//   FocusFollower { flickable: scroll }
Item {
    id: follower

    required property Flickable flickable
    // Room left above or below the item once scrolled to.
    property real margin: 16

    visible: false

    function reveal() {
        const item = follower.Window.activeFocusItem
        const content = flickable ? flickable.contentItem : null
        if (!item || !content)
            return
        let up = item.parent
        while (up && up !== content)
            up = up.parent
        if (!up)
            return
        const top = item.mapToItem(content, 0, 0).y
        const bottom = top + item.height
        const first = flickable.originY
        const last = Math.max(first, flickable.originY + flickable.contentHeight - flickable.height)
        if (top < flickable.contentY)
            flickable.contentY = Math.max(first, Math.min(last, top - margin))
        else if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.max(first, Math.min(last, bottom - flickable.height + margin))
    }

    Connections {
        target: follower.Window.window
        function onActiveFocusItemChanged() { follower.reveal() }
    }
}
