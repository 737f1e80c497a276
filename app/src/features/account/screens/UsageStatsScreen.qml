import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/account/stats": traffic over a chosen period as daily bars, the total and the daily average,
// when the plan's traffic runs out at this pace, and the share of each server.
Item {
    id: screen
    objectName: "usageStatsScreen"

    readonly property var periodLabels: ["Esta semana", "Este mes", "Últimos 3 meses"]

    // A switch to another period that failed: the figures shown stay, and it is said.
    Connections {
        target: UsageStats
        function onSwitchFailed(message) {
            SnackbarQueue.show(message, { background: "#FF4444" })
        }
    }

    AccountPageHeader {
        id: header
        title: "Estadísticas de uso"
        RefreshButton {
            objectName: "refreshStatsButton"
            anchors.verticalCenter: parent.verticalCenter
            refreshing: UsageStats.isLoading
            onRefresh: UsageStats.refresh()
        }
    }

    Item {
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        AccountSpinner {
            objectName: "statsSpinner"
            anchors.centerIn: parent
            visible: UsageStats.isLoading && !UsageStats.hasStats
        }
        Column {
            objectName: "statsError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 64, 420)
            spacing: 14
            visible: !UsageStats.isLoading && UsageStats.hasError && !UsageStats.hasStats
            QorIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: 56; color: "#FF4444" }
            Text {
                width: parent.width
                text: "No se pudieron cargar las estadísticas."
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.current.primaryText
            }
            QorButton {
                id: retryButton
                objectName: "statsRetryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "text"
                accent: "#3B82F6"
                text: Strings.tr("retry")
                contentItem: AccountIconLabel { iconName: "refresh"; text: retryButton.text; color: "#3B82F6" }
                onClicked: UsageStats.refresh()
            }
        }

        // Keyboard users see what they tabbed to.
        FocusFollower { flickable: flick }

        Flickable {
            id: flick
            objectName: "statsList"
            anchors.fill: parent
            visible: UsageStats.hasStats || (!UsageStats.isLoading && !UsageStats.hasError)
            contentHeight: content.implicitHeight + 100
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: content
                x: 16
                y: 12
                width: flick.width - 32
                spacing: 16

                StatsPeriodSelector {
                    width: parent.width
                    labels: screen.periodLabels
                    current: UsageStats.highlightedPeriod
                    onChosen: index => UsageStats.choosePeriod(index)
                }
                StatsBarChart {
                    visible: UsageStats.hasStats
                    width: parent.width
                    days: UsageStats.days
                }
                Row {
                    visible: UsageStats.hasStats
                    width: parent.width
                    spacing: 12
                    StatsMiniCard {
                        objectName: "totalCard"
                        width: (parent.width - 12) / 2
                        iconName: "download"
                        tint: "#3B82F6"
                        value: UsageStats.totalTrafficLabel
                        caption: "Total tráfico"
                    }
                    StatsMiniCard {
                        objectName: "averageCard"
                        width: (parent.width - 12) / 2
                        iconName: "trending_up"
                        tint: "#00E676"
                        value: UsageStats.dailyAverageLabel
                        caption: "Promedio diario"
                    }
                }
                GlassCard {
                    id: forecast
                    objectName: "forecastCard"
                    visible: UsageStats.hasPrediction
                    width: parent.width
                    readonly property color level: UsageChart.forecastColor(UsageStats.predictionUsedPercent)
                    borderColor: Qt.rgba(level.r, level.g, level.b, 0.3)
                    Row {
                        width: parent.width
                        spacing: 14
                        Rectangle {
                            width: 44
                            height: 44
                            radius: 12
                            color: Qt.rgba(forecast.level.r, forecast.level.g, forecast.level.b, 0.15)
                            QorIcon {
                                anchors.centerIn: parent
                                name: UsageChart.forecastIcon(UsageStats.predictionUsedPercent)
                                size: 24
                                color: forecast.level
                            }
                        }
                        Column {
                            width: parent.width - 58
                            spacing: 4
                            Text {
                                text: "Predicción de tráfico"
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: Theme.current.primaryText
                            }
                            Text {
                                objectName: "forecastText"
                                width: parent.width
                                text: "Al ritmo actual, tu tráfico se agota el " + UsageStats.predictionDate
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                color: Theme.current.secondaryText
                            }
                        }
                    }
                }
                StatsServerRing {
                    visible: UsageStats.hasStats && UsageStats.servers.length > 0
                    width: parent.width
                    servers: UsageStats.servers
                }
            }
        }
        PullToRefresh {
            flickable: flick
            refreshing: UsageStats.isLoading
            onRefresh: UsageStats.refresh()
        }
    }
}
