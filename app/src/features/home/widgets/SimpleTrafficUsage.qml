import QtQuick
import Qorvane.App

// The data-use card of the simple layout: used against the period's allowance, with a bar. It
// shows nothing (and takes no space) without account data or without a traffic limit.
// `account` is an AccountData value (Account.state.account), or undefined.
Rectangle {
    id: root

    property var account
    readonly property bool shown: !!root.account && root.account.hasTrafficFraction
    readonly property real fraction: shown ? root.account.trafficFraction : 0
    readonly property color tone: SimpleDashboardRules.usageColor(fraction)
    // The bar's shown value: rises to the fraction, and follows it when it changes.
    property real shownFraction: 0

    objectName: "simpleTrafficCard"
    visible: shown
    implicitHeight: shown ? column.implicitHeight + 24 : 0
    color: Theme.card
    border.width: 1
    border.color: Theme.border
    radius: 14
    Accessible.role: Accessible.StaticText
    Accessible.name: shown ? Strings.tr("dataUsage") + ": " + amount.text + ", " + percent.text : ""

    onFractionChanged: shownFraction = fraction
    Component.onCompleted: shownFraction = fraction
    Behavior on shownFraction {
        NumberAnimation { duration: 800; easing.type: Easing.OutCubic }
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(title.height, amount.height)
            Row {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                QorIcon { name: "data_usage"; size: 14; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: Strings.tr("dataUsage")
                    font.pixelSize: 12
                    font.weight: 500
                    color: Theme.textSecondary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Text {
                    id: amount
                    objectName: "simpleTrafficAmount"
                    text: root.shown ? SimpleDashboardRules.amount(root.account.bytesUsed, root.account.trafficLimit) : ""
                    font.pixelSize: 13
                    font.weight: 600
                    color: Theme.textPrimary
                    textFormat: Text.PlainText
                }
                Text {
                    id: percent
                    objectName: "simpleTrafficPercent"
                    text: SimpleDashboardRules.percent(root.fraction) + "%"
                    font.pixelSize: 12
                    font.weight: 600
                    color: root.tone
                }
            }
        }

        Rectangle {
            objectName: "simpleTrafficTrack"
            width: parent.width
            height: 8
            radius: 4
            color: Theme.border
            Rectangle {
                objectName: "simpleTrafficFill"
                height: parent.height
                radius: 4
                width: parent.width * SimpleDashboardRules.bar(root.shownFraction)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: root.tone }
                    GradientStop { position: 1; color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.7) }
                }
            }
        }
    }
}
