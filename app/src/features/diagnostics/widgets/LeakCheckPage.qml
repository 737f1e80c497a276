import QtQuick
import Qorvane.App

// The body shared by the DNS and IPv6 leak checks: the status icon, heading, the three steps
// while running, the verdict card, and the start button. `controller` runs the check.
Item {
    id: root
    property var controller
    property string title
    property string heading
    property string subline
    property string idleIcon
    property color idleColor: "#3B82F6"
    property var stepLabels: []
    property string leakHeadline
    property string cleanHeadline
    property string neutralHeadline: "Sin verificar"

    readonly property string status: controller ? controller.status : "idle"
    readonly property int step: controller ? controller.step : 0
    readonly property string verdict: controller ? controller.verdict : "clean"
    readonly property bool running: status === "running"
    readonly property color verdictColor: verdict === "leak" ? "#FF4444" : verdict === "clean" ? "#00E676" : "#FF9800"

    DiagTitleBar { id: bar; title: root.title; width: parent.width }

    // Keyboard users see what they tabbed to.
    FocusFollower { flickable: scroll }

    Flickable {
        id: scroll
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: Math.max(height, column.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(scroll.width - 32, 560)
            anchors.horizontalCenter: parent.horizontalCenter
            // Free space above, twice as much below the result.
            y: Math.max(16, (scroll.height - height) / 3)
            spacing: 18

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 96; height: 96; radius: 48
                readonly property color tone: root.status === "done" ? root.verdictColor : root.idleColor
                color: Qt.rgba(tone.r, tone.g, tone.b, 0.14)
                QorIcon {
                    objectName: "leakStatusIcon"
                    anchors.centerIn: parent
                    size: 48
                    name: root.status !== "done" ? root.idleIcon : root.verdict === "leak" ? "warning" : root.verdict === "clean" ? "verified" : "help_outline"
                    color: parent.tone
                }
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.heading
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.bold: true
                color: Theme.current.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.subline
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.current.secondaryText
            }
            Column {
                objectName: "leakSteps"
                visible: root.running
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                LeakStepIndicator { number: 1; label: root.stepLabels[0]; active: root.step >= 1; done: root.step > 1 }
                LeakStepIndicator { number: 2; label: root.stepLabels[1]; active: root.step >= 2; done: root.step > 2 }
                // The last step is never shown done: the verdict replaces the steps.
                LeakStepIndicator { number: 3; label: root.stepLabels[2]; active: root.step >= 3; done: false }
            }
            Rectangle {
                objectName: "leakResultCard"
                visible: root.status === "done" && root.controller.resultText !== ""
                width: parent.width
                height: resultColumn.implicitHeight + 32
                radius: 16
                color: Qt.rgba(root.verdictColor.r, root.verdictColor.g, root.verdictColor.b, 0.10)
                border.width: 1
                border.color: Qt.rgba(root.verdictColor.r, root.verdictColor.g, root.verdictColor.b, 0.45)
                Column {
                    id: resultColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8
                    Accessible.role: Accessible.StaticText
                    Accessible.name: headline.text + ". " + resultText.text
                    QorIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: root.verdict === "leak" ? "warning" : root.verdict === "clean" ? "check_circle" : "help_outline"
                        size: 28
                        color: root.verdictColor
                    }
                    Text {
                        id: headline
                        objectName: "leakHeadline"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.verdict === "leak" ? root.leakHeadline : root.verdict === "clean" ? root.cleanHeadline : root.neutralHeadline
                        font.family: Theme.fontFamily
                        font.pixelSize: 18
                        font.bold: true
                        color: root.verdictColor
                    }
                    Text {
                        id: resultText
                        objectName: "leakResultText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: root.controller ? root.controller.resultText : ""
                        font.family: "monospace"
                        font.pixelSize: 12
                        color: Theme.current.primaryText
                    }
                }
            }
            DiagActionButton {
                objectName: "leakStartButton"
                width: parent.width
                busy: root.running
                enabled: !root.running
                iconName: "play_arrow"
                text: root.running ? "Ejecutando prueba..." : root.status === "done" ? "Ejecutar de nuevo" : "Iniciar prueba"
                onClicked: if (!root.running) root.controller.start()
            }
        }
    }
}
