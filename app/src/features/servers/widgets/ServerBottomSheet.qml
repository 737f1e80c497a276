import QtQuick
import QtQuick.Shapes
import Qorvane.App

// The quick server picker over the home screen: the recommended server, the favourites, then
// every server, sorted by latency. While open it keeps the measurements fresh (one pass on
// opening unless fresh, then one a minute); a pick connects (or switches) and closes the sheet at
// once; a pull (or F5, or the refresh button) reloads the list and measures afresh.
//
//   ServerBottomSheet { id: serverSheet }
//   … serverSheet.open()
BottomSheet {
    id: sheet

    readonly property alias model: sheetModel
    readonly property color blue: "#3B82F6"
    // What the list may take: the panel stops at its share of the window.
    readonly property real roomForContent: (parent ? parent.height : 0) * maxHeightRatio - topPadding

    objectName: "serverBottomSheet"
    title: Strings.tr("servers")

    function pick(serverId) {
        sheetModel.selectServer(serverId)
        sheet.close()
    }

    ServerSheetModel {
        id: sheetModel
        active: sheet.visible
    }

    Item {
        id: panel
        width: parent.width
        implicitHeight: Math.min(sheet.roomForContent, header.height + body.wanted)

        // The title and, while a measurement runs, a small ring.
        Item {
            id: header
            width: parent.width
            height: 48
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                text: Strings.tr("servers")
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.weight: Font.Bold
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item {
                id: spinner
                objectName: "pingSpinner"
                visible: sheetModel.isPinging
                anchors.right: refreshButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                Accessible.role: Accessible.ProgressBar
                Accessible.name: Strings.tr("loading")
                Shape {
                    anchors.fill: parent
                    antialiasing: true
                    ShapePath {
                        strokeColor: sheet.blue
                        strokeWidth: 2
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathAngleArc {
                            centerX: 8
                            centerY: 8
                            radiusX: 7
                            radiusY: 7
                            startAngle: 0
                            sweepAngle: 270
                        }
                    }
                    RotationAnimator on rotation {
                        from: 0
                        to: 360
                        duration: 1000
                        loops: Animation.Infinite
                        running: spinner.visible && sheet.opened
                    }
                }
            }
            RefreshButton {
                id: refreshButton
                objectName: "sheetRefreshButton"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                refreshing: sheetModel.refreshing
                onRefresh: sheetModel.refresh()
            }
        }

        Item {
            id: body
            anchors.top: header.bottom
            width: parent.width
            height: parent.height - header.height
            // The height the content would like.
            readonly property real wanted: {
                switch (sheetModel.content) {
                case ServerSheetModel.Loading:
                    return shimmer.implicitHeight
                case ServerSheetModel.Error:
                case ServerSheetModel.Empty:
                    return 160
                default:
                    return list.contentHeight + 16
                }
            }

            // Five placeholder bars from one clock while the list loads.
            // Qt 6.4's qmllint cannot see ids from inside a Repeater's or a view's delegates.
            // qmllint disable unqualified
            Column {
                id: shimmer
                objectName: "sheetShimmer"
                visible: sheetModel.content === ServerSheetModel.Loading
                width: parent.width
                topPadding: 4
                ShimmerClock {
                    id: shimmerClock
                    running: shimmer.visible && sheet.opened
                }
                Repeater {
                    model: 5
                    Item {
                        required property int index
                        width: shimmer.width
                        height: 64
                        ShimmerPlaceholder {
                            x: 16
                            y: 4
                            width: parent.width - 32
                            height: 56
                            radius: 12
                            sweepsItself: false
                            phase: shimmerClock.phase
                        }
                    }
                }
            }

            // A failed load: what happened, and the way to try again.
            Column {
                objectName: "sheetError"
                visible: sheetModel.content === ServerSheetModel.Error
                anchors.centerIn: parent
                spacing: 12
                QorIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "wifi_off"
                    size: 40
                    color: Theme.textSecondary
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Strings.tr("serverLoadError")
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
                QorButton {
                    objectName: "sheetRetryButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    kind: "text"
                    text: Strings.tr("retry")
                    onClicked: sheetModel.refresh()
                }
            }

            Column {
                objectName: "sheetEmpty"
                visible: sheetModel.content === ServerSheetModel.Empty
                anchors.centerIn: parent
                spacing: 12
                QorIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "dns"
                    size: 40
                    color: Theme.textSecondary
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Strings.tr("noServers")
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
            }

            ListView {
                id: list
                objectName: "sheetList"
                visible: sheetModel.content === ServerSheetModel.List
                anchors.fill: parent
                clip: true
                model: sheetModel
                cacheBuffer: 200
                activeFocusOnTab: false
                keyNavigationEnabled: false

                // The recommended card arrives with the rows, after the view was laid out with an
                // empty header; a view keeps its place when its header grows, which would leave
                // the card above the top edge. A list still showing its top keeps showing it.
                property bool showsTop: true
                readonly property real headerShown: headerItem ? headerItem.height : 0
                onContentYChanged: showsTop = contentY <= originY + 0.5
                onHeaderShownChanged: if (showsTop) positionViewAtBeginning()

                header: ServerSheetRecommendedCard {
                    width: list.width
                    height: visible ? implicitHeight : 0
                    visible: sheetModel.recommended.serverId !== undefined
                    recommended: sheetModel.recommended
                    onPicked: sheet.pick(sheetModel.recommended.serverId)
                    onActiveFocusChanged: if (activeFocus) list.positionViewAtBeginning()
                }
                section.property: "section"
                section.delegate: Item {
                    id: label
                    required property string section
                    width: list.width
                    height: 36
                    Row {
                        x: 20
                        y: 12
                        spacing: 6
                        QorIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: label.section === "favorites" ? "star" : "dns"
                            size: 14
                            color: label.section === "favorites" ? "#FFD700" : Theme.textSecondary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Strings.tr(label.section === "favorites" ? "favorites" : "allServers")
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            font.letterSpacing: 0.5
                            color: Theme.textSecondary
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                    }
                }
                delegate: ServerSheetRow {
                    onPicked: sheet.pick(serverId)
                    onStarred: wanted => sheetModel.setFavorite(serverId, wanted)
                }
                footer: Item { width: 1; height: 16 }
            }

            // qmllint enable unqualified
            PullToRefresh {
                flickable: list
                visible: list.visible
                refreshing: sheetModel.refreshing
                shortcutsEnabled: sheet.opened
                // The pull gave its own feedback already.
                onRefresh: sheetModel.refresh(false)
            }
        }
    }
}
