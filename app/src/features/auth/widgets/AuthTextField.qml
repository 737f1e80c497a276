import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qorvane.App

// A labelled input of the sign-in family: the label above, a filled single-line field with a
// leading icon and an optional trailing button, and the validator's message below it.
// `accepted` is the keyboard's action key ("next" or "done"); the screen decides what it does.
ColumnLayout {
    id: root

    property alias text: input.text
    property alias input: input
    property string label
    property string hint
    property string iconName
    property bool obscure: false
    property bool emailKeyboard: false
    // The message under the field; empty when the value is acceptable (or not yet checked).
    property string errorText
    // Optional trailing control (the visibility eye of the password fields).
    property Component trailing: null

    signal accepted

    spacing: 0
    Layout.fillWidth: true

    function focusField() { input.forceActiveFocus() }

    Label {
        text: root.label
        color: "white"
        font.pixelSize: 13
        font.weight: Font.Medium
        Layout.fillWidth: true
        Layout.bottomMargin: 8
    }

    TextField {
        id: input
        objectName: "input"
        Layout.fillWidth: true
        Layout.preferredHeight: 52
        placeholderText: root.hint
        placeholderTextColor: AuthPalette.secondaryText
        color: "white"
        font.pixelSize: 15
        selectByMouse: true
        echoMode: root.obscure ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        inputMethodHints: root.emailKeyboard ? Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                             : (root.obscure ? Qt.ImhHiddenText | Qt.ImhSensitiveData
                                                              | Qt.ImhNoPredictiveText : Qt.ImhNone)
        leftPadding: 48
        rightPadding: trailingLoader.active ? 48 : 16
        verticalAlignment: TextInput.AlignVCenter
        // Named by its label whether the text is hidden or shown: the toolkit drops the name of an
        // item flagged as a password edit, so the flag stays off here; the bus still reports a
        // password field, from the echo mode.
        Accessible.name: root.label
        Accessible.passwordEdit: false
        Accessible.description: root.errorText

        background: Rectangle {
            radius: 12
            color: AuthPalette.field
            border.color: root.errorText.length > 0 ? AuthPalette.error
                        : (input.activeFocus ? AuthPalette.accent : AuthPalette.border)
            border.width: input.activeFocus ? 1.5 : 1
        }

        onAccepted: root.accepted()

        AuthIcon {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 20
            color: input.activeFocus ? AuthPalette.accent : AuthPalette.secondaryText
        }

        Loader {
            id: trailingLoader
            active: root.trailing !== null
            sourceComponent: root.trailing
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Label {
        objectName: "errorLabel"
        visible: root.errorText.length > 0
        text: root.errorText
        textFormat: Text.PlainText
        color: AuthPalette.error
        font.pixelSize: 12
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.topMargin: 6
        Layout.leftMargin: 12
    }
}
