import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/account/2fa-setup": switching two-factor sign-in on in four steps (introduction, QR code,
// first code, backup codes). The step belongs to this page, so every opening starts at the
// introduction; the two-factor state lives for the whole run.
Item {
    id: screen
    objectName: "twoFactorSetupScreen"

    // 0 introduction, 1 QR code, 2 first code, 3 backup codes.
    property int step: 0
    // This page's own message on the code step.
    property string codeError: ""
    property int pendingSetup: -1
    property int pendingCheck: -1

    readonly property color accent: "#3B82F6"
    readonly property color success: "#00E676"
    readonly property color warning: "#FF9800"
    readonly property color danger: "#FF4444"

    function startSetup() {
        screen.pendingSetup = TwoFactor.startSetup()
    }
    function verifyCode(code) {
        if (code.length !== 6) {
            screen.codeError = "Ingresa los 6 digitos"
            return
        }
        screen.codeError = ""
        screen.pendingCheck = TwoFactor.submitCode(code)
    }

    Connections {
        target: TwoFactor
        function onSetupFinished(serial) {
            if (serial === screen.pendingSetup && TwoFactor.status === "setupReady")
                screen.step = 1
        }
        function onCodeChecked(serial, ok) {
            if (serial !== screen.pendingCheck)
                return
            if (ok) {
                screen.step = 3
                return
            }
            screen.codeError = TwoFactor.hasError ? TwoFactor.error : "Codigo invalido"
            // Qt 6.4's qmllint cannot see this one through.
            // qmllint disable
            if (stepLoader.item && stepLoader.item.entry)
            // qmllint enable
                // Qt 6.4's qmllint cannot see this one through.
                // qmllint disable
                stepLoader.item.entry.clear()
                // qmllint enable
        }
    }

    AccountPageHeader {
        id: header
        title: "Autenticacion en 2 pasos"
    }

    // Keyboard users see what they tabbed to.
    FocusFollower { flickable: flick }

    Flickable {
        id: flick
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: stepLoader.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Loader {
            id: stepLoader
            objectName: "twoFactorStep"
            x: Math.max(16, (flick.width - width) / 2)
            y: 16
            width: Math.min(flick.width - 32, 480)
            sourceComponent: [introStep, qrStep, verifyStep, backupStep][screen.step]
            // A change of step fades the new one in.
            onLoaded: fadeIn.restart()
            NumberAnimation on opacity { id: fadeIn; from: 0; to: 1; duration: 300 }
        }
    }

    component StepTitle: Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 22
        font.weight: Font.Bold
        color: Theme.current.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    component StepText: Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 14
        lineHeight: 1.4
        color: Theme.current.secondaryText
    }
    component ErrorLine: Text {
        width: parent.width
        visible: text.length > 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: "#FF4444"
    }
    component FeatureRow: Row {
        id: featureRow
        property string iconName
        property string label
        width: parent.width
        spacing: 12
        Rectangle {
            width: 36
            height: 36
            radius: 10
            color: Qt.rgba(0.23, 0.51, 0.96, 0.15)
            QorIcon { anchors.centerIn: parent; name: featureRow.iconName; size: 20; color: "#3B82F6" }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: featureRow.width - 48
            text: featureRow.label
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.current.primaryText
        }
    }
    // A button that reads differently for 2 s after a copy; the wait goes with the step.
    component CopyButton: QorButton {
        id: copyButton
        property string idleText
        property string copiedText
        property string textToCopy
        property bool copied: false
        kind: "text"
        text: copied ? copiedText : idleText
        accent: copied ? "#00E676" : "#3B82F6"
        contentItem: AccountIconLabel {
            iconName: copyButton.copied ? "check" : "content_copy"
            text: copyButton.text
            color: copyButton.accent
        }
        onClicked: {
            Clipboard.copy(copyButton.textToCopy)
            Haptics.medium()
            copyButton.copied = true
            copiedTimer.restart()
        }
        Timer { id: copiedTimer; interval: 2000; onTriggered: copyButton.copied = false }
    }

    // Qt 6.4's qmllint does not follow this file's ids into a delegate or component.
    // qmllint disable unqualified
    Component {
        id: introStep
        Column {
            objectName: "introStep"
            spacing: 20
            TwoFactorBadge { anchors.horizontalCenter: parent.horizontalCenter; iconName: "shield" }
            StepTitle { text: "Autenticacion en 2 pasos" }
            StepText {
                text: "Protege tu cuenta con un codigo temporal desde Google Authenticator o Authy. Cada vez que inicies sesion, necesitaras un codigo unico."
            }
            Column {
                width: parent.width
                spacing: 14
                FeatureRow { iconName: "shield"; label: "Proteccion contra accesos no autorizados" }
                FeatureRow { iconName: "smartphone"; label: "Compatible con Google Authenticator y Authy" }
                FeatureRow { iconName: "vpn_key"; label: "Codigos de respaldo para emergencias" }
            }
            ErrorLine { objectName: "introError"; text: TwoFactor.hasError ? TwoFactor.error : "" }
            AccountBusyButton {
                objectName: "startSetupButton"
                text: "Configurar 2FA"
                busy: TwoFactor.busy
                onClicked: screen.startSetup()
            }
        }
    }
    // qmllint enable unqualified

    // Qt 6.4's qmllint does not follow this file's ids into a delegate or component.
    // qmllint disable unqualified
    Component {
        id: qrStep
        Column {
            id: qr
            objectName: "qrStep"
            property bool showSecret: false
            spacing: 18
            visible: TwoFactor.hasSetupData
            StepTitle { text: "Escanea el codigo QR" }
            StepText { text: "Escanea el QR con tu app de autenticacion" }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 240
                height: 240
                radius: 16
                color: "white"
                border.color: Qt.rgba(0.23, 0.51, 0.96, 0.25)
                border.width: 1
                QrCode {
                    objectName: "qrCode"
                    anchors.centerIn: parent
                    width: 220
                    height: 220
                    text: TwoFactor.qrCodeUri
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "Codigo QR para tu app de autenticacion"
                }
            }
            QorButton {
                id: secretToggle
                objectName: "secretToggle"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "text"
                accent: "#3B82F6"
                text: qr.showSecret ? "Mostrar codigo QR" : "Ingresar manualmente"
                contentItem: AccountIconLabel {
                    iconName: qr.showSecret ? "qr_code" : "keyboard"
                    text: secretToggle.text
                    color: "#3B82F6"
                }
                onClicked: qr.showSecret = !qr.showSecret
            }
            Rectangle {
                visible: qr.showSecret
                width: parent.width
                height: secretColumn.implicitHeight + 32
                radius: 12
                color: Theme.current.cardColor
                border.color: Theme.border
                Column {
                    id: secretColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8
                    StepText { text: "Clave secreta:"; font.pixelSize: 13 }
                    TextEdit {
                        objectName: "secretText"
                        width: parent.width
                        text: TwoFactor.secret
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        horizontalAlignment: TextEdit.AlignHCenter
                        textFormat: TextEdit.PlainText
                        font.family: "monospace"
                        font.pixelSize: 16
                        font.weight: Font.Bold
                        font.letterSpacing: 1.5
                        color: Theme.current.primaryText
                        Accessible.name: "Clave secreta"
                    }
                    CopyButton {
                        objectName: "copySecretButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        idleText: "Copiar clave"
                        copiedText: "Copiado"
                        textToCopy: TwoFactor.secret
                        enabled: TwoFactor.hasSetupData
                    }
                }
            }
            AccountBusyButton {
                objectName: "nextButton"
                text: "Siguiente"
                onClicked: screen.step = 2
            }
        }
    }
    // qmllint enable unqualified

    // Qt 6.4's qmllint does not follow this file's ids into a delegate or component.
    // qmllint disable unqualified
    Component {
        id: verifyStep
        Column {
            objectName: "verifyStep"
            property alias entry: codeEntry
            spacing: 20
            TwoFactorBadge { anchors.horizontalCenter: parent.horizontalCenter; iconName: "pin" }
            StepTitle { text: "Verifica tu codigo" }
            StepText { text: "Ingresa el codigo de 6 digitos de tu app de autenticacion" }
            SixDigitCodeEntry {
                id: codeEntry
                anchors.horizontalCenter: parent.horizontalCenter
                onSubmitted: code => screen.verifyCode(code)
            }
            ErrorLine { objectName: "codeError"; text: screen.codeError }
            AccountBusyButton {
                objectName: "verifyButton"
                text: "Verificar"
                busy: TwoFactor.busy
                onClicked: screen.verifyCode(codeEntry.code())
            }
            // The first box takes the focus once the step is drawn.
            // Qt 6.4's qmllint cannot see this one through.
            // qmllint disable
            Component.onCompleted: Qt.callLater(codeEntry.focusFirst)
            // qmllint enable
        }
    }
    // qmllint enable unqualified

    // Qt 6.4's qmllint does not follow this file's ids into a delegate or component.
    // qmllint disable unqualified
    Component {
        id: backupStep
        Column {
            objectName: "backupStep"
            spacing: 18
            TwoFactorBadge { anchors.horizontalCenter: parent.horizontalCenter; iconName: "check_circle"; tint: "#00E676" }
            StepTitle { text: "2FA activado"; color: "#00E676" }
            StepText { text: "Tu cuenta ahora esta protegida" }
            Rectangle {
                width: parent.width
                height: warningRow.implicitHeight + 24
                radius: 12
                color: Qt.rgba(1, 0.6, 0, 0.12)
                border.color: Qt.rgba(1, 0.6, 0, 0.4)
                Row {
                    id: warningRow
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10
                    QorIcon { name: "warning"; size: 20; color: "#FF9800" }
                    Text {
                        width: parent.width - 30
                        text: "Guarda estos codigos en un lugar seguro. No podras verlos de nuevo."
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.current.primaryText
                    }
                }
            }
            Text {
                text: "Codigos de respaldo"
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.current.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Rectangle {
                objectName: "backupCodesCard"
                width: parent.width
                height: Math.max(48, codesFlow.implicitHeight + 32)
                radius: 12
                color: Theme.current.cardColor
                border.color: Theme.border
                Flow {
                    id: codesFlow
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12
                    Repeater {
                        model: TwoFactor.backupCodes
                        delegate: Rectangle {
                            required property string modelData
                            width: chipText.implicitWidth + 24
                            height: chipText.implicitHeight + 12
                            radius: 8
                            color: Theme.current.inputFill
                            Text {
                                id: chipText
                                anchors.centerIn: parent
                                text: parent.modelData
                                textFormat: Text.PlainText
                                font.family: "monospace"
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                font.letterSpacing: 1
                                color: Theme.current.primaryText
                            }
                        }
                    }
                }
            }
            CopyButton {
                objectName: "copyCodesButton"
                width: parent.width
                kind: "outlined"
                idleText: "Copiar codigos"
                copiedText: "Codigos copiados"
                // Qt 6.4's qmllint cannot see this one through.
                // qmllint disable
                textToCopy: TwoFactor.backupCodes.join("\n")
                // qmllint enable
            }
            AccountBusyButton {
                objectName: "savedButton"
                text: "Ya los guarde"
                // qmllint disable unqualified
                onClicked: header.close()
                // qmllint enable unqualified
            }
        }
    }
    // qmllint enable unqualified
}
