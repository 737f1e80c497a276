import QtQuick
import Qorvane.App

// The password change: current, new and confirmation, compared exactly before anything is sent.
// A refusal stays in the sheet in red; success closes it and says so. A reply that comes after
// the sheet closed (or for an earlier opening) changes nothing.
BottomSheet {
    id: sheet
    objectName: "changePasswordSheet"
    title: Strings.tr("changePassword")
    property string errorText
    property int pending: 0

    function submit() {
        if (newField.text !== confirmField.text) {
            errorText = Strings.tr("passwordsDoNotMatch")
            return
        }
        pending = Account.submitPasswordChange(currentField.text, newField.text)
    }

    onAboutToShow: {
        currentField.text = ""
        newField.text = ""
        confirmField.text = ""
        errorText = ""
        pending = 0
    }
    onOpened: currentField.input.forceActiveFocus()

    Connections {
        target: Account
        function onPasswordChangeFinished(serial, error) {
            if (serial !== sheet.pending || !sheet.opened)
                return
            sheet.pending = 0
            if (error === "") {
                sheet.close()
                SnackbarQueue.show(Strings.tr("passwordUpdated"), { background: "#00E676", icon: "check_circle" })
            } else {
                sheet.errorText = error
            }
        }
    }
    Connections {
        target: confirmField.input
        function onAccepted() { sheet.submit() }
    }

    Column {
        width: parent.width
        padding: 24
        topPadding: 8
        spacing: 16

        Text {
            width: parent.width - 48
            text: Strings.tr("changePassword")
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.Bold
            color: Theme.current.primaryText
        }
        QorTextField {
            id: currentField
            objectName: "currentPasswordField"
            width: parent.width - 48
            label: Strings.tr("currentPassword")
            echoMode: TextInput.Password
            input.passwordCharacter: "•"
        }
        QorTextField {
            id: newField
            objectName: "newPasswordField"
            width: parent.width - 48
            label: Strings.tr("newPassword")
            echoMode: TextInput.Password
            input.passwordCharacter: "•"
        }
        QorTextField {
            id: confirmField
            objectName: "confirmPasswordField"
            width: parent.width - 48
            label: Strings.tr("confirmNewPassword")
            echoMode: TextInput.Password
            input.passwordCharacter: "•"
        }
        Text {
            objectName: "changePasswordError"
            width: parent.width - 48
            visible: sheet.errorText.length > 0
            text: sheet.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: "#FF4444"
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        QorButton {
            objectName: "changePasswordButton"
            width: parent.width - 48
            text: Strings.tr("changePassword")
            onClicked: sheet.submit()
        }
    }
}
