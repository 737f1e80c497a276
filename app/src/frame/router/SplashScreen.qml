import QtQuick
import Qorvane.App

// The "/" page: the product mark with an entrance animation and a thin progress bar. After its
// first frame it starts the session check once and leaves on the first definite outcome
// (SplashController). Animations are cut off when the check ends early.
Item {
    id: splash
    objectName: "splashScreen"

    property real logoScale
    property real textOpacity: 0
    property real loaderProgress: 0

    SplashController { id: controller }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#0D0B2E" }
            GradientStop { position: 0.5; color: "#1A0A3E" }
            GradientStop { position: 1.0; color: "#121218" }
        }
    }

    Column {
        id: content
        anchors.horizontalCenter: parent.horizontalCenter
        // The column sits between two flexible spaces of equal weight, above the bar.
        y: (splash.height - 43 - height) / 2

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 100
            height: 100
            scale: splash.logoScale

            SplashGlow {
                anchors.centerIn: logo
                width: logo.width + 2 * glowRadius
                height: width
                radius: logo.radius
                glowRadius: 15
                color: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.4)
            }
            Rectangle {
                id: logo
                objectName: "splashLogo"
                anchors.fill: parent
                radius: 50
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: Theme.current.primary }
                    GradientStop { position: 1.0; color: "#2563EB" }
                }
                QorIcon {
                    anchors.centerIn: parent
                    name: "shield"
                    size: 48
                    color: "white"
                }
            }
        }

        Item { width: 1; height: 28 }

        Text {
            objectName: "splashTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Qorvane"
            color: "white"
            opacity: splash.textOpacity
            font.family: Theme.fontFamily
            font.pixelSize: 28
            font.weight: Font.Bold
            font.letterSpacing: 1.2
        }

        Item { width: 1; height: 8 }

        Text {
            objectName: "splashSubtitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Strings.tr("splashSubtitle")
            color: Qt.rgba(1, 1, 1, 0.5)
            opacity: splash.textOpacity
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }

    // Track in white at 10 %, fill from the left with a blue-to-violet gradient spanning the fill.
    Rectangle {
        objectName: "splashBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 80
        anchors.rightMargin: 80
        anchors.bottomMargin: 40
        height: 3
        radius: 2
        color: Qt.rgba(1, 1, 1, 0.1)

        Rectangle {
            visible: splash.loaderProgress > 0
            width: parent.width * splash.loaderProgress
            height: parent.height
            radius: 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.current.primary }
                GradientStop { position: 1.0; color: Theme.current.secondary }
            }
        }
    }

    NumberAnimation on logoScale { from: 0; to: 1; duration: 900; easing.type: Easing.OutElastic }
    SequentialAnimation {
        running: true
        PauseAnimation { duration: 400 }
        NumberAnimation { target: splash; property: "textOpacity"; from: 0; to: 1; duration: 600; easing.type: Easing.InCubic }
    }
    SequentialAnimation {
        running: true
        PauseAnimation { duration: 600 }
        NumberAnimation { target: splash; property: "loaderProgress"; from: 0; to: 1; duration: 1800; easing.type: Easing.InOutCubic }
    }

    // The check starts once the splash has been drawn.
    Connections {
        target: splash.Window.window
        enabled: !controller.started
        function onFrameSwapped() { controller.start() }
    }
    Timer {
        // A window that never draws (an offscreen one may never swap a frame) still starts the
        // check. Not sooner: a window's first frame can take several hundred milliseconds on a
        // busy machine, and a check started before it builds the next page first, so the splash
        // would not appear at all.
        interval: 1000
        running: !controller.started
        onTriggered: controller.start()
    }
}
