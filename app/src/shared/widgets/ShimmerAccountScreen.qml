import QtQuick
import Qorvane.App

// The account screen while it loads: section titles, the profile card, the plan card and two
// groups of rows, all placeholders, in a column that does not scroll.
//
//   ShimmerAccountScreen { anchors.fill: parent; visible: account.loading }
Item {
    id: root

    property real padding: 16

    clip: true
    readonly property bool seen: visible && Window.window !== null
                                 && Window.window.visibility !== Window.Hidden
                                 && Window.window.visibility !== Window.Minimized

    // One clock for every placeholder: one frame per step serves them all.
    ShimmerClock {
        id: sweepClock
        running: root.seen && root.width > 0 && root.height > 0
    }
    Accessible.role: Accessible.Indicator
    Accessible.name: Strings.tr("loading")

    component SectionTitle: Row {
        id: title
        property real phase
        spacing: 8
        ShimmerPlaceholder { sweepsItself: false; phase: title.phase; width: 16; height: 16 }
        ShimmerPlaceholder { sweepsItself: false; phase: title.phase; anchors.verticalCenter: parent.verticalCenter; width: 80; height: 11 }
    }
    component Card: Rectangle {
        width: parent.width
        radius: 20
        color: Theme.card
        border.width: 1
        border.color: Theme.border
    }

    Column {
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: 12

        SectionTitle { phase: sweepClock.phase }
        Card {
            objectName: "shimmerProfileCard"
            height: profile.implicitHeight + 32
            Column {
                id: profile
                x: 16; y: 16
                width: parent.width - 32
                spacing: 16
                Row {
                    spacing: 16
                    ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; width: 64; height: 64; radius: 32 }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; width: 140; height: 18 }
                        ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; width: 180; height: 13 }
                        ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; width: 70; height: 20; radius: 10 }
                    }
                }
                ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; height: 46; radius: 12 }
            }
        }
        SectionTitle { phase: sweepClock.phase }
        Card {
            objectName: "shimmerPlanCard"
            height: 120
            Item {
                anchors.fill: parent
                anchors.margins: 16
                ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; anchors.left: parent.left; anchors.top: parent.top; width: 120; height: 20 }
                ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; anchors.right: parent.right; anchors.top: parent.top; width: 70; height: 32; radius: 8 }
                Column {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    spacing: 8
                    ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; width: 160; height: 12 }
                    ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; height: 6; radius: 3 }
                }
            }
        }
        SectionTitle { phase: sweepClock.phase }
        Card {
            height: 2 * 72
            Column {
                width: parent.width
                Repeater {
                    model: 2
                    delegate: Item {
                        width: parent.width
                        height: 72
                        Row {
                            anchors.fill: parent
                            anchors.leftMargin: 16
                            anchors.rightMargin: 16
                            spacing: 14
                            // Qt 6.4's qmllint cannot see this one through (an id inside an inline or deferred part, or a loaded item).
                            // qmllint disable unqualified
                            ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; anchors.verticalCenter: parent.verticalCenter; width: 40; height: 40; radius: 10 }
                            // qmllint enable unqualified
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 40 - 32 - 2 * parent.spacing
                                spacing: 8
                                // Qt 6.4's qmllint cannot see this one through (an id inside an inline or deferred part, or a loaded item).
                                // qmllint disable unqualified
                                ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; width: 120; height: 14 }
                                // qmllint enable unqualified
                                // Qt 6.4's qmllint cannot see this one through (an id inside an inline or deferred part, or a loaded item).
                                // qmllint disable unqualified
                                ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; width: 60; height: 10 }
                                // qmllint enable unqualified
                            }
                            // Qt 6.4's qmllint cannot see this one through (an id inside an inline or deferred part, or a loaded item).
                            // qmllint disable unqualified
                            ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; anchors.verticalCenter: parent.verticalCenter; width: 32; height: 32; radius: 8 }
                            // qmllint enable unqualified
                        }
                    }
                }
            }
        }
        SectionTitle { phase: sweepClock.phase }
        Card {
            height: 4 * 68
            Column {
                width: parent.width
                Repeater {
                    model: 4
                    delegate: Item {
                        width: parent.width
                        height: 68
                        Row {
                            anchors.fill: parent
                            anchors.leftMargin: 16
                            anchors.rightMargin: 16
                            spacing: 14
                            // Qt 6.4's qmllint cannot see this one through (an id inside an inline or deferred part, or a loaded item).
                            // qmllint disable unqualified
                            ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; anchors.verticalCenter: parent.verticalCenter; width: 36; height: 36; radius: 10 }
                            // qmllint enable unqualified
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 36 - parent.spacing
                                spacing: 8
                                // Qt 6.4's qmllint cannot see this one through (an id inside an inline or deferred part, or a loaded item).
                                // qmllint disable unqualified
                                ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; width: 130; height: 14 }
                                // qmllint enable unqualified
                                // Qt 6.4's qmllint cannot see this one through (an id inside an inline or deferred part, or a loaded item).
                                // qmllint disable unqualified
                                ShimmerPlaceholder { sweepsItself: false; phase: sweepClock.phase; width: Math.min(200, parent.width); height: 10 }
                                // qmllint enable unqualified
                            }
                        }
                    }
                }
            }
        }
    }
}
