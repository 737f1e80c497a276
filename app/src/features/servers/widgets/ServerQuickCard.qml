import QtQuick
import Qorvane.App

// The home screen's one-line server card: the connection's selected server, else the
// recommended one, else an invitation ("Best server"), with its latency and load dot. A tap
// (Space/Enter) gives a selection tick and opens the server sheet, which does the choosing.
//
//   ServerQuickCard { width: parent.width }                      // opens a sheet of its own
//   ServerQuickCard { width: parent.width; sheet: serverSheet }  // shares the host's sheet
Item {
    id: card

    // The sheet a tap opens. Unless the host hands in the one it also opens from elsewhere, the
    // card makes its own on the first tap, so a home screen nobody taps on carries no sheet.
    property ServerBottomSheet sheet: ownSheet.item as ServerBottomSheet
    readonly property alias model: shown
    signal tapped()

    function openSheet() {
        Haptics.selection()
        if (!card.sheet)
            ownSheet.active = true
        card.sheet.open()
        card.tapped()
    }

    objectName: "serverQuickCard"
    implicitWidth: 360
    implicitHeight: 56
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: shown.accessibleLabel
    Accessible.focusable: true
    Accessible.onPressAction: card.openSheet()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            card.openSheet()
        }
    }

    ServerQuickCardModel { id: shown }
    Loader {
        id: ownSheet
        objectName: "quickCardOwnSheet"
        active: false
        sourceComponent: Component { ServerBottomSheet {} }
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.card
        border.width: 1
        border.color: Theme.border

        MouseArea {
            anchors.fill: parent
            onClicked: card.openSheet()
        }

        Rectangle {
            id: badge
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 16
            color: Theme.surface
            gradient: shown.hasServer ? null : invitation
            Gradient {
                id: invitation
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#3B82F6" }
                GradientStop { position: 1; color: "#2563EB" }
            }
            Text {
                visible: shown.hasServer
                anchors.centerIn: parent
                text: shown.flagEmoji
                font.pixelSize: 18
                Accessible.ignored: true
            }
            QorIcon {
                visible: !shown.hasServer
                anchors.centerIn: parent
                name: "auto_awesome"
                size: 14
                color: "white"
            }
        }
        Text {
            objectName: "quickCardTitle"
            anchors.left: badge.right
            anchors.leftMargin: 12
            anchors.right: trailing.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: shown.hasServer ? shown.name : Strings.tr("simpleBestServer")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
        Row {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Text {
                objectName: "quickCardLatency"
                visible: shown.hasServer
                anchors.verticalCenter: parent.verticalCenter
                text: ServerLatency.text(shown.latency)
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: ServerLatency.color(shown.latency, Theme.textSecondary)
            }
            ServerLoadIndicator {
                objectName: "quickCardLoadDot"
                visible: shown.hasServer
                anchors.verticalCenter: parent.verticalCenter
                dot: true
                load: shown.meanLoad
            }
            QorIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "keyboard_arrow_up"
                size: 20
                color: Theme.textSecondary
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        visible: card.activeFocus
        color: "transparent"
        radius: 16
        border.width: 2
        border.color: Theme.accent
    }
}
