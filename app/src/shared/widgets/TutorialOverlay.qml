import QtQuick
import QtQuick.Shapes
import Qorvane.App

// Coach marks over the area it fills: each step darkens everything but a rounded cut-out around
// its target (a view attached to TutorialTargetRegistry by key) and shows a small dark card with
// the step's texts. A tap anywhere goes on; "Omitir" ends the walk. A step whose target is not on
// screen shows the dark scrim alone. After the 300 ms fade-out, completed() is emitted once.
//
//   TutorialOverlay { id: tutorial; anchors.fill: parent; onCompleted: … }
//   … tutorial.show([{target: "tutorial_settings", title: …, description: …,
//                     position: TutorialPosition.Below}])
FocusScope {
    id: overlay
    objectName: "tutorialOverlay"
    visible: false
    opacity: 0
    z: 1000

    property var steps: []
    readonly property bool shown: visible
    readonly property var step: steps.length > 0 ? steps[Math.min(walk.index, steps.length - 1)] : null
    property rect targetRect: Qt.rect(0, 0, 0, 0)
    readonly property bool hasTarget: targetRect.width > 0 && targetRect.height > 0
    readonly property rect cutout: Qt.rect(targetRect.x - 8, targetRect.y - 8, targetRect.width + 16, targetRect.height + 16)
    signal completed()

    function show(list) {
        if (!list || list.length === 0)
            return
        steps = list
        walk.count = list.length
        locate()
        visible = true
        fade.to = 1
        fade.restart()
        if (hasTarget)
            nextButton.forceActiveFocus()
        else
            overlay.forceActiveFocus()
    }
    function locate() {
        targetRect = step ? TutorialTargetRegistry.rectIn(step.target, overlay) : Qt.rect(0, 0, 0, 0)
    }

    onStepChanged: if (visible) locate()
    onWidthChanged: if (visible) locate()
    onHeightChanged: if (visible) locate()

    TutorialWalk {
        id: walk
        onDismissing: {
            fade.to = 0
            fade.restart()
        }
        onCompleted: {
            overlay.visible = false
            overlay.completed()
        }
        onIndexChanged: if (overlay.hasTarget) nextButton.forceActiveFocus()
    }

    NumberAnimation {
        id: fade
        target: overlay
        property: "opacity"
        duration: 300
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        onFinished: if (overlay.opacity === 0) walk.fadedOut()
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            walk.advance()
        }
    }

    // The whole area takes every tap; the card's two controls sit above it.
    MouseArea {
        objectName: "tutorialScrimArea"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onClicked: walk.advance()
        onWheel: wheel => wheel.accepted = true
    }

    Shape {
        anchors.fill: parent
        ShapePath {
            fillColor: Qt.rgba(0, 0, 0, 0.72)
            fillRule: ShapePath.OddEvenFill
            strokeWidth: -1
            PathSvg {
                // The area, and inside it the cut-out with 12 px corners: the even-odd rule leaves
                // the cut-out clear.
                path: {
                    const w = overlay.width
                    const h = overlay.height
                    let d = "M 0 0 L " + w + " 0 L " + w + " " + h + " L 0 " + h + " Z"
                    if (!overlay.hasTarget)
                        return d
                    const c = overlay.cutout
                    const r = Math.min(12, c.width / 2, c.height / 2)
                    const x0 = c.x, y0 = c.y, x1 = c.x + c.width, y1 = c.y + c.height
                    d += " M " + (x0 + r) + " " + y0 + " L " + (x1 - r) + " " + y0
                    d += " A " + r + " " + r + " 0 0 1 " + x1 + " " + (y0 + r)
                    d += " L " + x1 + " " + (y1 - r)
                    d += " A " + r + " " + r + " 0 0 1 " + (x1 - r) + " " + y1
                    d += " L " + (x0 + r) + " " + y1
                    d += " A " + r + " " + r + " 0 0 1 " + x0 + " " + (y1 - r)
                    d += " L " + x0 + " " + (y0 + r)
                    d += " A " + r + " " + r + " 0 0 1 " + (x0 + r) + " " + y0 + " Z"
                    return d
                }
            }
        }
    }

    Rectangle {
        objectName: "tutorialCutout"
        visible: overlay.hasTarget
        x: overlay.cutout.x
        y: overlay.cutout.y
        width: overlay.cutout.width
        height: overlay.cutout.height
        radius: 12
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(0.231, 0.510, 0.965, 0.6)
    }

    Item {
        id: card
        objectName: "tutorialCard"
        visible: overlay.hasTarget
        readonly property var placement: walk.placeCard(overlay.targetRect, Qt.size(overlay.width, overlay.height),
                                                        overlay.step ? overlay.step.position : TutorialPosition.Below)
        width: Math.min(300, overlay.width - 32)
        height: body.implicitHeight + 32
        x: placement.left
        y: placement.above ? placement.edge - height : placement.edge
        Accessible.role: Accessible.Dialog
        Accessible.name: overlay.step ? overlay.step.title : ""

        // A soft blue glow around the card.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: 18
            color: "transparent"
            border.width: 4
            border.color: Qt.rgba(0.231, 0.510, 0.965, 0.08)
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: "#1A1A24"
            border.width: 1
            border.color: Qt.rgba(0.231, 0.510, 0.965, 0.35)
        }

        Column {
            id: body
            x: 16
            y: 16
            width: parent.width - 32

            Item {
                width: parent.width
                height: Math.max(counter.height, skip.implicitHeight)
                Rectangle {
                    id: counter
                    objectName: "tutorialCounter"
                    property string text: walk.counterText
                    width: counterText.implicitWidth + 12
                    height: counterText.implicitHeight + 4
                    radius: 6
                    color: Qt.rgba(0.231, 0.510, 0.965, 0.15)
                    Text {
                        id: counterText
                        anchors.centerIn: parent
                        text: walk.counterText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: "#3B82F6"
                    }
                }
                Text {
                    id: skip
                    objectName: "tutorialSkip"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !walk.isLast
                    text: "Omitir"
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    font.underline: activeFocus
                    color: "#AAAAAC"
                    activeFocusOnTab: visible
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.focusable: true
                    Accessible.onPressAction: walk.skip()
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                            event.accepted = true
                            walk.skip()
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -8
                        cursorShape: Qt.PointingHandCursor
                        onClicked: walk.skip()
                    }
                }
            }
            Item { width: 1; height: 10 }
            Text {
                objectName: "tutorialTitle"
                width: parent.width
                text: overlay.step ? overlay.step.title : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Bold
                color: "white"
            }
            Item { width: 1; height: 6 }
            Text {
                width: parent.width
                text: overlay.step ? overlay.step.description : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.4
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: "#AAAAAC"
            }
            Item { width: 1; height: 14 }
            Item {
                width: parent.width
                height: nextButton.height
                Rectangle {
                    id: nextButton
                    objectName: "tutorialNext"
                    readonly property string text: walk.isLast ? "Entendido" : "Siguiente"
                    anchors.right: parent.right
                    width: nextLabel.implicitWidth + 32
                    height: nextLabel.implicitHeight + 16
                    radius: 8
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#3B82F6" }
                        GradientStop { position: 1; color: "#2563EB" }
                    }
                    border.width: activeFocus ? 2 : 0
                    border.color: "white"
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.focusable: true
                    Accessible.onPressAction: walk.advance()
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                            event.accepted = true
                            walk.advance()
                        }
                    }
                    Text {
                        id: nextLabel
                        anchors.centerIn: parent
                        text: nextButton.text
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: walk.advance()
                    }
                }
            }
        }
    }
}
