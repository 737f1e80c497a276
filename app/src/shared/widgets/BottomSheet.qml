import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// A modal bottom sheet over the whole window: it rises from the bottom edge, takes the height its
// content needs up to 70 % of the window (taller content scrolls inside it) and dims the rest.
// It closes on a drag down, a tap outside, Escape, the Back key/mouse button or Alt+Left, unless
// `dismissible` is false; then only close() ends it. On opening, keyboard focus moves into the
// sheet; on closing it returns to the item that had it before. Screen readers see a dialog
// named `title`.
//
//   BottomSheet {
//       id: sheet
//       title: Strings.tr("chooseTheme")          // for screen readers
//       // optional: dismissible: false; cornerRadius: 24; panelColor: "transparent"
//       Column { width: parent.width; … }          // the content, as wide as the sheet
//       onClosed: …                                // the sheet's own closed()
//   }
//   … sheet.open()
T.Popup {
    id: sheet

    default property alias sheetContent: body.data
    property string title
    property bool dismissible: true
    property real maxHeightRatio: 0.7
    property real cornerRadius: 20
    property color panelColor: Theme.surface
    property bool showHandle: true
    // Set while open: where keyboard focus goes back to.
    property Item returnFocusTo: null
    // 1 = below the window's bottom edge, 0 = fully risen.
    property real slide: 1
    property real dragOffset: 0
    readonly property alias flickable: flick

    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: dismissible ? T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside : T.Popup.NoAutoClose
    padding: 0
    topPadding: showHandle ? 28 : 0
    x: 0
    width: parent ? parent.width : 0
    implicitHeight: topPadding + bottomPadding + body.implicitHeight
    height: Math.min(implicitHeight, (parent ? parent.height : 0) * maxHeightRatio)
    y: (parent ? parent.height : 0) - height + slide * height + dragOffset

    enter: Transition {
        NumberAnimation { property: "slide"; from: 1; to: 0; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "slide"; to: 1; duration: 200; easing.type: Easing.InCubic }
    }

    onAboutToShow: {
        dragOffset = 0
        returnFocusTo = focusProbe.Window.activeFocusItem
    }
    onOpened: flick.forceActiveFocus()
    onClosed: {
        dragOffset = 0
        const target = returnFocusTo
        returnFocusTo = null
        if (target)
            target.forceActiveFocus()
    }

    T.Overlay.modal: Rectangle {
        // Qt 6.4's qmllint cannot see this one through (an id inside an inline or deferred part, or a loaded item).
        // qmllint disable unqualified
        color: Qt.rgba(0, 0, 0, 0.5 * (1 - sheet.slide))
        // qmllint enable unqualified
    }

    // Qt 6.4's qmllint cannot see this one through (an id inside an inline or deferred part, or a loaded item).
    // qmllint disable deferred-property-id
    background: Rectangle {
    // qmllint enable deferred-property-id
        objectName: "bottomSheetPanel"
        color: sheet.panelColor
        radius: sheet.cornerRadius
        // Square the bottom corners: only the top ones are rounded.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Math.min(parent.height, sheet.cornerRadius)
            color: sheet.panelColor
        }
        Rectangle {
            objectName: "bottomSheetHandle"
            visible: sheet.showHandle
            anchors.horizontalCenter: parent.horizontalCenter
            y: 10
            width: 40
            height: 4
            radius: 2
            color: Theme.border
        }
        DragHandler {
            id: drag
            target: null
            enabled: sheet.dismissible
            xAxis.enabled: false
            onTranslationChanged: sheet.dragOffset = Math.max(0, translation.y)
            onActiveChanged: {
                if (active)
                    return
                // Far enough or flung: close; otherwise spring back.
                if (sheet.dragOffset > sheet.height * 0.25 || centroid.velocity.y > 800)
                    sheet.close()
                else
                    springBack.start()
            }
        }
        TapHandler {
            acceptedButtons: Qt.BackButton
            enabled: sheet.dismissible
            onTapped: sheet.close()
        }
    }

    NumberAnimation {
        id: springBack
        target: sheet
        property: "dragOffset"
        to: 0
        duration: 150
        easing.type: Easing.OutCubic
    }

    // Qt 6.4's qmllint cannot see this one through (an id inside an inline or deferred part, or a loaded item).
    // qmllint disable deferred-property-id
    contentItem: Flickable {
    // qmllint enable deferred-property-id
        id: flick
        objectName: "bottomSheetFlickable"
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: false
        Accessible.role: Accessible.Dialog
        Accessible.name: sheet.title

        Item { id: focusProbe }

        Column {
            id: body
            width: flick.width
        }

        // Keeps the control that has keyboard focus in sight.
        Connections {
            target: flick.Window.window
            function onActiveFocusItemChanged() {
                const item = flick.Window.activeFocusItem
                if (!sheet.opened || !item || !flick.interactive)
                    return
                for (let p = item.parent; p; p = p.parent) {
                    if (p === body) {
                        const pos = item.mapToItem(body, 0, 0)
                        if (pos.y < flick.contentY)
                            flick.contentY = pos.y
                        else if (pos.y + item.height > flick.contentY + flick.height)
                            flick.contentY = Math.min(pos.y + item.height - flick.height, flick.contentHeight - flick.height)
                        return
                    }
                }
            }
        }
    }

    Shortcut {
        sequences: ["Alt+Left", "Back"]
        enabled: sheet.opened && sheet.dismissible
        onActivated: sheet.close()
    }
}
