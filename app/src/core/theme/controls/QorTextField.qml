import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// The theme's input field: filled, label floating at the start once focused or filled, and a
// border that shows focus (accent) and errors (red).
Item {
    id: field
    property alias text: input.text
    property alias input: input
    property string label
    property string hint
    property string errorText
    property alias echoMode: input.echoMode
    readonly property bool hasError: errorText.length > 0
    readonly property bool floated: input.activeFocus || input.text.length > 0

    implicitWidth: parent ? parent.width : 280
    implicitHeight: box.height + (hasError ? errorLabel.implicitHeight + 4 : 0)
    Accessible.role: Accessible.EditableText
    Accessible.name: label

    Rectangle {
        id: box
        width: parent.width
        height: 56
        radius: 12
        color: Theme.current.inputFill
        border.width: field.hasError ? (input.activeFocus ? 2 : 1.5) : (input.activeFocus ? 1.5 : 1)
        border.color: field.hasError ? Theme.current.error : input.activeFocus ? Theme.current.primary : Theme.current.fixedBorder

        Text {
            id: labelText
            text: field.label
            anchors.left: parent.left
            anchors.leftMargin: 16
            y: field.floated ? 6 : (parent.height - height) / 2
            font.family: Theme.fontFamily
            font.pixelSize: field.floated ? 12 : 14
            color: field.hasError ? Theme.current.error : input.activeFocus ? Theme.current.primary : Theme.current.secondaryText
            Behavior on y { NumberAnimation { duration: 150 } }
        }
        T.TextField {
            id: input
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            height: field.label.length > 0 ? parent.height - 18 : parent.height
            verticalAlignment: TextInput.AlignVCenter
            horizontalAlignment: TextInput.AlignLeft
            font.family: Theme.fontFamily
            font.pixelSize: 15
            color: Theme.current.primaryText
            selectionColor: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.4)
            placeholderText: field.floated || field.label.length === 0 ? field.hint : ""
            placeholderTextColor: Theme.current.secondaryText
            background: null
            // The field that takes focus is named by its label too, hidden password or not.
            Accessible.name: field.label
        }
    }
    Text {
        id: errorLabel
        visible: field.hasError
        anchors.top: box.bottom
        anchors.topMargin: 4
        anchors.left: parent.left
        anchors.leftMargin: 16
        text: field.errorText
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.current.error
    }
}
