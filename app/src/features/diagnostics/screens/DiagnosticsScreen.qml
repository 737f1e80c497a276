import QtQuick
import Qorvane.App

// "/diagnostics": the speed test, the way to the leak tests, the checklist with its speed summary
// and server ports, and the report mailed to support. The checklist's state is this visit's own.
Item {
    id: root
    objectName: "diagnosticsScreen"

    DiagnosticsController { id: diag }

    // Keyboard users see what they tabbed to.
    FocusFollower { flickable: scroll }

    Flickable {
        id: scroll
        objectName: "diagnosticsList"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            y: 16
            width: Math.min(scroll.width - 32, 720)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12

            Text {
                text: "Diagnosticos"
                font.family: Theme.fontFamily
                font.pixelSize: 24
                font.bold: true
                color: Theme.current.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            SpeedTestSection { width: column.width }

            TapScale {
                objectName: "leakTestShortcut"
                width: column.width
                accessibleName: "Test de fugas"
                onTap: Router.push("/diagnostics/leak-test")
                GlassCard {
                    width: column.width
                    Item {
                        width: parent.width
                        height: 44
                        QorIcon { id: shield; name: "policy"; size: 28; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
                        Column {
                            anchors.left: shield.right
                            anchors.leftMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            Text { text: "Test de fugas"; font.family: Theme.fontFamily; font.pixelSize: 16; font.weight: Font.DemiBold; color: Theme.current.primaryText }
                            Text { text: "Verifica fugas de IP, DNS y WebRTC"; font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.current.secondaryText }
                        }
                        QorIcon { name: "chevron_right"; color: Theme.current.secondaryText; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }

            DiagActionButton {
                objectName: "runAllButton"
                width: column.width
                busy: diag.running
                iconName: "play_arrow"
                text: diag.running ? "Ejecutando diagnosticos..." : "Ejecutar todos los tests"
                onClicked: diag.runAll()
            }

            DiagSectionHeader { title: "Resultados de tests" }

            Repeater {
                objectName: "checklist"
                model: diag.tests
                delegate: TestResultTile {
                    required property var modelData
                    width: parent ? parent.width : 0
                    test: modelData
                }
            }

            SpeedResultsCard {
                objectName: "speedSummary"
                visible: diag.hasSpeedSummary
                width: column.width
                download: diag.summaryDownload
                upload: diag.summaryUpload
                latency: diag.summaryLatency
            }

            DiagSectionHeader {
                visible: diag.servers.length > 0
                title: Strings.tr("serverConnectivity")
            }
            Repeater {
                objectName: "serverCards"
                model: diag.servers
                delegate: ServerConnectivityCard {
                    required property var modelData
                    width: parent ? parent.width : 0
                    server: modelData
                }
            }

            Column {
                visible: diag.finished
                width: column.width
                spacing: 8
                DiagActionButton {
                    objectName: "sendReportButton"
                    width: parent.width
                    outlined: true
                    iconName: "mail_outline"
                    text: Strings.tr("sendReport")
                    onClicked: diag.sendReport()
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: Strings.tr("sendReportDesc")
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.current.secondaryText
                }
            }
        }
    }
}
