import QtQuick
import Qorvane.App

// The name change. The field starts from the account's name each time the sheet opens; the
// e-mail is shown but cannot be changed. Saving closes the sheet whatever the answer and says how
// it went.
BottomSheet {
    id: sheet
    objectName: "editProfileSheet"
    title: Strings.tr("editProfile")
    property string name
    property string email
    property int pending: 0

    function save() {
        pending = Account.saveName(nameField.text)
    }

    onAboutToShow: nameField.text = sheet.name
    onOpened: nameField.input.forceActiveFocus()

    Connections {
        target: Account
        function onNameSaved(serial, ok, error) {
            if (serial !== sheet.pending)
                return
            sheet.pending = 0
            if (sheet.opened)
                sheet.close()
            if (ok)
                SnackbarQueue.show(Strings.tr("profileUpdated"), { background: "#00E676", icon: "check_circle" })
            else
                SnackbarQueue.show(error, { background: "#FF4444", icon: "error_outline" })
        }
    }
    Connections {
        target: nameField.input
        function onAccepted() { sheet.save() }
    }

    Column {
        width: parent.width
        padding: 24
        topPadding: 8
        spacing: 16

        Text {
            width: parent.width - 48
            text: Strings.tr("editProfile")
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.Bold
            color: Theme.current.primaryText
        }
        QorTextField {
            id: nameField
            objectName: "profileNameField"
            width: parent.width - 48
            label: Strings.tr("fullName")
        }
        QorTextField {
            objectName: "profileEmailField"
            width: parent.width - 48
            enabled: false
            label: Strings.tr("emailReadOnly")
            text: sheet.email
            input.readOnly: true
            input.color: Theme.current.secondaryText
        }
        QorButton {
            objectName: "saveProfileButton"
            width: parent.width - 48
            text: Strings.tr("saveChanges")
            onClicked: sheet.save()
        }
    }
}
