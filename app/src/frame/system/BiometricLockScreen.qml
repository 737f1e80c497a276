import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// What covers every page while the app is locked: the product's name and one button that asks
// the platform to authenticate. It keeps its own dark look in every theme.
Rectangle {
    id: lockScreen
    objectName: "lockScreen"
    signal unlockRequested()
    // True while a prompt is open: the button waits for it.
    property bool busy: false

    readonly property color accent: "#3B82F6"
    color: "#121218"

    // Nothing under the lock takes a click, a wheel or a key.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    Accessible.role: Accessible.Pane
    Accessible.name: Strings.tr("appLocked")

    onVisibleChanged: if (visible) unlockButton.forceActiveFocus()

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 360)
        spacing: 0

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 80
            height: 80
            radius: 24
            color: Qt.rgba(lockScreen.accent.r, lockScreen.accent.g, lockScreen.accent.b, 0.15)
            QorIcon {
                anchors.centerIn: parent
                name: "lock"
                size: 40
                color: lockScreen.accent
            }
        }
        Item { width: 1; height: 24 }
        Text {
            objectName: "lockTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Qorvane"
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 24
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "lockMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: Strings.tr("appLocked")
            color: "#AAAAAC"
            font.family: Theme.fontFamily
            font.pixelSize: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item { width: 1; height: 32 }
        T.Button {
            id: unlockButton
            objectName: "unlockButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Strings.tr("unlock")
            enabled: !lockScreen.busy
            focusPolicy: Qt.StrongFocus
            leftPadding: 32
            rightPadding: 32
            topPadding: 14
            bottomPadding: 14
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: if (unlockButton.enabled) unlockButton.clicked()
            Keys.onReturnPressed: if (enabled) clicked()
            Keys.onEnterPressed: if (enabled) clicked()
            onClicked: lockScreen.unlockRequested()

            contentItem: Row {
                spacing: 8
                QorIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "fingerprint"
                    size: 22
                    color: "white"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: unlockButton.text
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
            }
            background: Rectangle {
                radius: 14
                color: unlockButton.down ? Qt.darker(lockScreen.accent, 1.1) : lockScreen.accent
                opacity: unlockButton.enabled ? 1 : 0.6
                border.width: unlockButton.visualFocus ? 2 : 0
                border.color: "white"
            }
        }
    }
}
