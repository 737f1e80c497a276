import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// The shared face of the two permission steps: the step's backdrop, a quiet action at the top
// right, the badge popping in, the title and explanation fading and sliding in, and the main
// action at the bottom.
FocusScope {
    id: root

    // "vpn" or "battery".
    property string step: "vpn"
    property color startColor
    property color endColor
    property real badgeGlowOpacity: 0.4
    property real buttonShadowOpacity: 0.35
    property string title
    property string explanation
    property string buttonLabel
    property string buttonIcon
    property string busyLabel
    property string secondaryLabel
    property bool busy: false
    property alias badge: badgeContent.data
    property string objectPrefix: step

    signal mainClicked()
    signal secondaryClicked()

    // The entrance: the badge pops in over the first half, the texts and the button fade and
    // slide in from 30 % to 80 % of 800 ms.
    property real iconScale: 0
    property real contentProgress: 0

    ParallelAnimation {
        running: true
        NumberAnimation {
            target: root; property: "iconScale"; from: 0; to: 1
            duration: 400; easing.type: Easing.OutElastic; easing.amplitude: 1; easing.period: 0.4
        }
        SequentialAnimation {
            PauseAnimation { duration: 240 }
            NumberAnimation { target: root; property: "contentProgress"; from: 0; to: 1; duration: 400; easing.type: Easing.OutCubic }
        }
    }

    PermissionStepBackground {
        anchors.fill: parent
        step: root.step
    }

    OnboardingTextButton {
        id: secondary
        objectName: root.objectPrefix + "SecondaryButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 12
        anchors.rightMargin: 28
        label: root.secondaryLabel
        onClicked: root.secondaryClicked()
    }

    Item {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.topMargin: secondary.y + secondary.height
        anchors.bottomMargin: 40

        readonly property real contentHeight: 140 + 40 + texts.implicitHeight + mainButton.height
        readonly property real free: Math.max(0, height - contentHeight)

        Item {
            id: badgeBox
            anchors.horizontalCenter: parent.horizontalCenter
            y: column.free * 2 / 5
            width: 140
            height: 140
            scale: root.iconScale

            OnboardingGlow {
                glow: ({ x: 70, y: 70, radius: 70 + 40 + 8,
                         color: Qt.rgba(root.startColor.r, root.startColor.g, root.startColor.b, root.badgeGlowOpacity) })
            }
            DiagonalGradientBox {
                anchors.fill: parent
                radius: 70
                startColor: root.startColor
                endColor: root.endColor
            }
            Item {
                id: badgeContent
                anchors.fill: parent
            }
        }

        Column {
            id: texts
            anchors.top: badgeBox.bottom
            anchors.topMargin: 40
            width: parent.width
            spacing: 16
            opacity: root.contentProgress
            transform: Translate { y: (1 - root.contentProgress) * column.height * 0.08 }

            Label {
                objectName: root.objectPrefix + "Title"
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: "white"
                font.pixelSize: 28
                font.weight: Font.ExtraBold
                font.letterSpacing: -0.5
            }
            Label {
                width: parent.width
                text: root.explanation
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: Qt.rgba(1, 1, 1, 0.6)
                font.pixelSize: 16
                lineHeight: 1.6
            }
        }

        OnboardingButton {
            id: mainButton
            objectName: root.objectPrefix + "MainButton"
            focus: true
            anchors.bottom: parent.bottom
            width: parent.width
            label: root.buttonLabel
            iconName: root.buttonIcon
            busyLabel: root.busyLabel
            busy: root.busy
            startColor: root.startColor
            endColor: root.endColor
            shadowOpacity: root.buttonShadowOpacity
            opacity: root.contentProgress
            onClicked: root.mainClicked()
        }
    }
}
