import QtQuick
import Qorvane.App

// A destructive step confirmed first: the title, one line, "cancel" and a filled button in the
// step's colour. `confirmed()` follows the closing.
QorDialog {
    id: dialog
    property string confirmText
    property color accent: "#FF9800"
    signal confirmed()

    focus: true

    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            spacing: 8
            QorButton {
                objectName: dialog.objectName + "Cancel"
                kind: "text"
                text: Strings.tr("cancel")
                onClicked: dialog.reject()
            }
            QorButton {
                id: confirmButton
                objectName: dialog.objectName + "Confirm"
                width: implicitContentWidth + leftPadding + rightPadding
                accent: dialog.accent
                text: dialog.confirmText
                onClicked: {
                    dialog.accept()
                    dialog.confirmed()
                }
            }
        }
    }
    onOpened: confirmButton.forceActiveFocus()
}
