import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/account/2fa-verify": the second factor at sign-in, a six-digit code from the authenticator app
// or one of the backup codes. Accepted, the page is replaced by "/home"; where that leads is the
// router's decision.
Item {
    id: screen
    objectName: "twoFactorVerifyScreen"

    // False: a six-digit code; true: a backup code.
    property bool backupMode: false
    property int pending: -1

    function verifyCode(code) {
        if (code.length !== 6)
            return
        screen.pending = TwoFactor.submitLoginCode(code)
    }
    function verifyBackupCode() {
        const text = backupField.text.trim()
        if (text.length === 0)
            return
        screen.pending = TwoFactor.submitBackupCode(text)
    }
    function submit() {
        if (screen.backupMode)
            screen.verifyBackupCode()
        else
            screen.verifyCode(codeEntry.code())
    }
    function switchMode() {
        TwoFactor.clearError()
        screen.backupMode = !screen.backupMode
        if (!screen.backupMode)
            codeEntry.clear()
        else
            backupField.forceActiveFocus()
    }

    Connections {
        target: TwoFactor
        function onCodeChecked(serial, ok) {
            if (serial !== screen.pending)
                return
            if (ok) {
                Router.go("/home")
                return
            }
            if (!screen.backupMode)
                codeEntry.clear()
        }
    }

    // Keyboard users see what they tabbed to.
    FocusFollower { flickable: flick }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: content.implicitHeight + 96
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            x: Math.max(24, (flick.width - width) / 2)
            y: Math.max(48, (flick.height - implicitHeight) / 2)
            width: Math.min(flick.width - 48, 420)
            spacing: 20

            TwoFactorBadge { anchors.horizontalCenter: parent.horizontalCenter; iconName: "verified_user" }
            Text {
                width: parent.width
                text: "Verificacion en 2 pasos"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 24
                font.weight: Font.Bold
                color: Theme.current.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "verifySubtitle"
                width: parent.width
                text: screen.backupMode ? "Ingresa uno de tus codigos de respaldo"
                                        : "Ingresa el codigo de tu app de autenticacion"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.current.secondaryText
            }
            SixDigitCodeEntry {
                id: codeEntry
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !screen.backupMode
                boxesEnabled: !TwoFactor.busy
                onSubmitted: code => screen.verifyCode(code)
            }
            TextField {
                id: backupField
                objectName: "backupCodeField"
                visible: screen.backupMode
                width: parent.width
                height: 56
                enabled: !TwoFactor.busy
                placeholderText: "XXXX-XXXX"
                placeholderTextColor: Qt.rgba(Theme.current.secondaryText.r, Theme.current.secondaryText.g,
                                              Theme.current.secondaryText.b, 0.5)
                horizontalAlignment: TextInput.AlignHCenter
                font.family: "monospace"
                font.pixelSize: 18
                font.weight: Font.Bold
                font.letterSpacing: 2
                color: Theme.current.primaryText
                Accessible.name: "Codigo de respaldo"
                background: Rectangle {
                    radius: 12
                    color: Theme.current.inputFill
                    border.width: backupField.activeFocus ? 2 : 1
                    border.color: backupField.activeFocus ? "#3B82F6" : Theme.border
                }
                onAccepted: screen.verifyBackupCode()
            }
            Text {
                objectName: "verifyError"
                width: parent.width
                visible: TwoFactor.hasError
                text: TwoFactor.error
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: "#FF4444"
            }
            AccountBusyButton {
                objectName: "verifyButton"
                text: "Verificar"
                busy: TwoFactor.busy
                onClicked: screen.submit()
            }
            QorButton {
                id: modeSwitch
                objectName: "modeSwitch"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "text"
                accent: "#3B82F6"
                text: screen.backupMode ? "Usar codigo de autenticacion" : "Usar codigo de respaldo"
                onClicked: screen.switchMode()
            }
        }
    }

    // The first box takes the focus once the page is drawn.
    // Qt 6.4's qmllint cannot see this one through.
    // qmllint disable
    Component.onCompleted: Qt.callLater(codeEntry.focusFirst)
    // qmllint enable
}
