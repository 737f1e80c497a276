import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/onboarding/auto-connect": the last onboarding step. With no input it finds the best server,
// connects and goes home; the steps on screen follow AutoConnect (C++). On an error it offers a
// retry or the way to the dashboard. Nothing leads back.
FocusScope {
    id: root
    objectName: "autoConnectScreen"

    readonly property int step: AutoConnect.step
    readonly property bool done: step === AutoConnectSteps.Done
    readonly property bool failed: step === AutoConnectSteps.Error
    readonly property bool working: step === AutoConnectSteps.Searching || step === AutoConnectSteps.Connecting
    readonly property color accent: OnboardingArt.stepColor(step)
    // Continuous motion runs only while somebody can see the page.
    readonly property bool seen: visible && Window.visibility !== Window.Minimized
                                 && Window.visibility !== Window.Hidden
    readonly property var texts: [
        { title: "Buscando mejor servidor...", line: "Analizando latencia y disponibilidad", icon: "search" },
        { title: "Estableciendo tunel seguro...", line: "Encriptando tu conexion", icon: "lock" },
        { title: "Verificando proteccion...", line: "Casi listo", icon: "verified_user" },
        { title: "Estas protegido!", line: "Tu conexion esta cifrada y segura", icon: "check_circle" },
        { title: "No se pudo conectar", line: "", icon: "error_outline" }
    ]

    // Qt 6.4's qmllint takes Qt.callLater for a property.
    // qmllint disable
    Component.onCompleted: Qt.callLater(AutoConnect.open)
    // qmllint enable
    Component.onDestruction: AutoConnect.close()

    // Each new step fades in over 400 ms.
    property real stepProgress: 1
    onStepChanged: stepFade.restart()
    NumberAnimation {
        id: stepFade
        target: root
        property: "stepProgress"
        from: 0
        to: 1
        duration: 400
        easing.type: Easing.InOutCubic
    }
    // The retry button takes the keyboard focus when the actions appear.
    onFailedChanged: if (failed) retryButton.forceActiveFocus()

    AutoConnectBackground {
        anchors.fill: parent
        step: root.step
    }
    RisingParticles {
        objectName: "autoConnectParticles"
        anchors.fill: parent
        visible: root.done
        running: root.done && root.seen
    }

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(420, root.width - 56)
        spacing: 0
        opacity: root.stepProgress

        Item {
            id: disc
            objectName: "autoConnectDisc"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 130
            height: 130
            property real pulse: 1
            scale: root.done ? pulse : 1

            SequentialAnimation {
                running: root.done && root.seen
                loops: Animation.Infinite
                NumberAnimation { target: disc; property: "pulse"; from: 0.9; to: 1.1; duration: 1500; easing.type: Easing.InOutQuad }
                NumberAnimation { target: disc; property: "pulse"; from: 1.1; to: 0.9; duration: 1500; easing.type: Easing.InOutQuad }
            }

            OnboardingGlow {
                readonly property real spread: root.done ? 10 : 4
                readonly property real blur: root.done ? 50 : 30
                glow: ({ x: 65, y: 65, radius: 65 + spread + blur,
                         color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, root.done ? 0.35 : 0.2) })
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.12)
            }
            ProgressRing {
                anchors.centerIn: parent
                width: 90
                height: 90
                visible: root.working
                ringColor: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.4)
                strokeWidth: 3
                Accessible.ignored: true
            }
            QorIcon {
                anchors.centerIn: parent
                name: root.texts[root.step].icon
                size: root.done ? 70 : 60
                color: root.accent
            }
        }

        Item { width: 1; height: 32 }

        Label {
            objectName: "autoConnectTitle"
            width: parent.width
            text: root.texts[root.step].title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: root.done ? "#00E676" : (root.failed ? "#FF4444" : "white")
            font.pixelSize: root.done ? 26 : 22
            font.bold: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item { width: 1; height: 10 }
        Label {
            objectName: "autoConnectLine"
            width: parent.width
            text: root.failed ? AutoConnect.errorMessage : root.texts[root.step].line
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Qt.rgba(1, 1, 1, 0.5)
            font.pixelSize: 15
        }

        Item { width: 1; height: 40; visible: root.failed }
        OnboardingButton {
            id: retryButton
            objectName: "autoConnectRetryButton"
            visible: root.failed
            width: parent.width
            label: "Intentar de nuevo"
            iconName: "refresh"
            startColor: "#6D28D9"
            endColor: "#8B5CF6"
            onClicked: AutoConnect.retry()
        }
        Item { width: 1; height: 12; visible: root.failed }
        OnboardingTextButton {
            objectName: "autoConnectDashboardButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.failed
            label: "Ir al dashboard"
            onClicked: AutoConnect.goToDashboard()
        }
    }
}
