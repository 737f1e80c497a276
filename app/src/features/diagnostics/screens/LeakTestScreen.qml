import QtQuick
import Qorvane.App

// "/diagnostics/leak-test": the IP, DNS and WebRTC checks as cards, run one by one or together,
// and a summary once there is something to sum up. The results belong to LeakTests.
Item {
    id: root
    objectName: "leakTestScreen"

    readonly property string summary: LeakTests.summary

    // Keyboard users see what they tabbed to.
    FocusFollower { flickable: scroll }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(scroll.width - 32, 720)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 14

            DiagTitleBar { title: "Test de fugas"; width: column.width }

            DiagActionButton {
                objectName: "runAllLeakTests"
                width: column.width
                busy: LeakTests.isRunningAll
                iconName: "shield"
                text: LeakTests.isRunningAll ? "Ejecutando pruebas..." : "Ejecutar todas las pruebas"
                onClicked: LeakTests.startAll()
            }

            LeakTestCard {
                objectName: "ipCard"
                width: column.width
                iconName: "public"
                title: "Test de IP"
                subtitle: "Verifica si tu IP real está oculta"
                status: LeakTests.ipStatus
                detail: LeakTests.ipDetail
                canRun: !LeakTests.isRunningAll
                onRun: LeakTests.startIpTest()
            }
            LeakTestCard {
                objectName: "dnsCard"
                width: column.width
                iconName: "dns"
                title: "Test de DNS"
                subtitle: "Verifica que las consultas DNS pasen por la VPN"
                status: LeakTests.dnsStatus
                detail: LeakTests.dnsDetail
                canRun: !LeakTests.isRunningAll
                onRun: LeakTests.startDnsTest()
            }
            LeakTestCard {
                objectName: "webrtcCard"
                width: column.width
                iconName: "videocam"
                title: "Test de WebRTC"
                subtitle: "No disponible en app nativa"
                status: LeakTests.webrtcStatus
                detail: LeakTests.webrtcDetail
                canRun: !LeakTests.isRunningAll
                browserButton: true
                onRun: LeakTests.startWebrtcTest()
                onOpenBrowser: LinkOpener.open(LeakTests.webrtcPageUrl)
            }

            GlassCard {
                id: summaryCard
                objectName: "leakSummary"
                visible: root.summary !== ""
                width: column.width
                readonly property color tone: root.summary === "allPassed" ? "#22C55E" : root.summary === "someFailed" ? "#EF4444" : "#FF9800"
                borderColor: Qt.rgba(tone.r, tone.g, tone.b, 0.45)
                Column {
                    width: parent.width
                    spacing: 6
                    Accessible.role: Accessible.StaticText
                    Accessible.name: count.text + ". " + line.text
                    QorIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: root.summary === "allPassed" ? "verified" : root.summary === "someFailed" ? "warning" : "info"
                        size: 32
                        color: summaryCard.tone
                    }
                    Text {
                        id: count
                        objectName: "leakSummaryCount"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: LeakTests.passedCount + "/3 pruebas pasaron"
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.bold: true
                        color: summaryCard.tone
                    }
                    Text {
                        id: line
                        objectName: "leakSummaryLine"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: root.summary === "allPassed" ? "Todas las pruebas pasaron — tu conexión es segura"
                            : root.summary === "someFailed" ? "Algunas pruebas fallaron — tu conexión puede tener fugas"
                            : Connection.status.isConnected ? "Algunas pruebas no se pudieron comprobar"
                            : "Conéctate a la VPN para ejecutar todas las pruebas"
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: summaryCard.tone
                    }
                }
            }
        }
    }
}
