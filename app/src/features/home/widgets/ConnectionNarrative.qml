import QtQuick
import Qorvane.App

// A full-page story laid over the simple layout while a connection starts: four steps, a tap to
// skip, a fade-out, then complete(). The host removes it as soon as the connection is up, failed
// or gone; the last step ("Protegido!") waits for `connectionState` to be connected.
//
//   ConnectionNarrative { anchors.fill: parent; connectionState: Connection.status.state
//                         backdrop: page; onComplete: showNarrative = false }
Item {
    id: root

    property int connectionState: 0
    property bool active: true
    // What lies behind: blurred once as the overlay appears. Optional.
    property Item backdrop: null
    readonly property alias script: script
    signal complete()

    objectName: "connectionNarrative"
    opacity: 1
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: script.stepText + ". Toca para omitir"
    Accessible.onPressAction: script.skip()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                || event.key === Qt.Key_Escape) {
            event.accepted = true
            script.skip()
        }
    }

    NarrativeScript {
        id: script
        connectionState: root.connectionState
        onStepChanged: if (!waiting) stepFade.restart()
        onFinishing: overlayFade.start()
        onComplete: root.complete()
    }
    Component.onCompleted: script.start()

    HomeSight {
        id: sight
        anchors.fill: parent
        active: root.active
    }

    NumberAnimation {
        id: overlayFade
        target: root
        property: "opacity"
        to: 0
        duration: 400
        easing.type: Easing.InQuad
    }

    // The page behind, taken once at an eighth of its size and stretched back smoothly: a soft
    // blur that costs one small texture, and it does not move while the story runs.
    ShaderEffectSource {
        objectName: "narrativeBackdrop"
        width: Math.ceil(root.width / 8)
        height: Math.ceil(root.height / 8)
        scale: 8
        transformOrigin: Item.TopLeft
        visible: root.backdrop !== null
        sourceItem: root.backdrop
        live: false
        hideSource: false
        smooth: true
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.85)
    }

    MouseArea {
        anchors.fill: parent
        objectName: "narrativeTapArea"
        onClicked: script.skip()
    }

    Column {
        id: story
        anchors.centerIn: parent
        width: parent.width
        opacity: 0

        NumberAnimation {
            id: stepFade
            target: story
            property: "opacity"
            from: 0
            to: 1
            duration: 400
            easing.type: Easing.InOutQuad
        }

        Item {
            id: iconHolder
            readonly property color accent: script.isFinal ? "#00E676" : "#3B82F6"
            property real pop: 1
            anchors.horizontalCenter: parent.horizontalCenter
            width: 100
            height: 100

            ConnectButtonLayer {
                objectName: "narrativeGlow"
                visible: script.isFinal
                kind: ConnectButtonLayer.Glow
                diameter: 100; spread: 10; blur: 40
                width: diameter + 2 * (spread + blur); height: width
                anchors.centerIn: parent
                color: "#00E676"
                opacity: 0.3 * glowPulse.value
                QtObject {
                    id: glowPulse
                    property real value: 0.3
                }
                SequentialAnimation {
                    running: script.isFinal && sight.seen
                    loops: Animation.Infinite
                    NumberAnimation { target: glowPulse; property: "value"; from: 0.3; to: 1.0; duration: 1000; easing.type: Easing.InOutQuad }
                    NumberAnimation { target: glowPulse; property: "value"; from: 1.0; to: 0.3; duration: 1000; easing.type: Easing.InOutQuad }
                }
            }

            Rectangle {
                anchors.fill: parent
                radius: 50
                color: Qt.rgba(iconHolder.accent.r, iconHolder.accent.g, iconHolder.accent.b, 0.15)
                scale: script.isFinal ? 0.5 + 0.5 * iconHolder.pop : 1
                QorIcon {
                    id: stepIcon
                    objectName: "narrativeIcon"
                    anchors.centerIn: parent
                    name: script.stepIcon
                    size: 44
                    color: iconHolder.accent
                    RotationAnimator on rotation {
                        running: script.currentStep === 0 && !script.finished && sight.seen
                        from: 0
                        to: 360
                        duration: 2000
                        loops: Animation.Infinite
                    }
                }
            }
            NumberAnimation {
                id: popAnimation
                target: iconHolder
                property: "pop"
                from: 0
                to: 1
                duration: 600
                easing.type: Easing.OutElastic
            }
            Connections {
                target: script
                function onStepChanged() {
                    if (script.currentStep !== 0)
                        stepIcon.rotation = 0
                    if (script.isFinal && !script.waiting)
                        popAnimation.restart()
                }
            }
        }

        Item { width: 1; height: 28 }

        Text {
            objectName: "narrativeText"
            x: 32
            width: parent.width - 64
            horizontalAlignment: Text.AlignHCenter
            text: script.stepText
            color: script.isFinal ? "#00E676" : "white"
            font.pixelSize: script.isFinal ? 26 : 20
            font.weight: script.isFinal ? 700 : 500
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }

        Item { width: 1; height: 40 }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            Repeater {
                model: script.dotStates
                Item {
                    id: dotBox
                    required property int index
                    required property string modelData
                    readonly property string dotState: modelData
                    width: dot.width + 8
                    height: 8
                    Rectangle {
                        id: dot
                        objectName: "narrativeDot" + dotBox.index
                        x: 4
                        height: 8
                        radius: 4
                        width: dotBox.dotState === "current" ? 24 : 8
                        color: dotBox.dotState === "current" ? "#3B82F6"
                             : dotBox.dotState === "passed" ? Qt.rgba(0, 0xE6 / 255, 0x76 / 255, 0.6)
                             : Qt.rgba(1, 1, 1, 0.2)
                        Behavior on width { NumberAnimation { duration: 300 } }
                        Behavior on color { ColorAnimation { duration: 300 } }
                    }
                }
            }
        }

        Item { width: 1; height: 24 }

        Text {
            objectName: "narrativeSkip"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !script.finished
            text: "Toca para omitir"
            font.pixelSize: 12
            color: Qt.rgba(1, 1, 1, 0.3)
        }
    }
}
