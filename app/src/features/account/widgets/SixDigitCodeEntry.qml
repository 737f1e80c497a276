import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// Six one-digit boxes read as two groups of three. Only digits go in, one a box; the focus moves
// on to the next box as a digit arrives and back when a box is emptied. A digit typed into the
// last box while all six are full submits the code.
Row {
    id: entry
    objectName: "codeEntry"
    property bool boxesEnabled: true
    // The six boxes' texts joined in order, read at the moment it is asked for.
    function code() {
        let joined = ""
        for (let i = 0; i < boxes.count; ++i) {
            const field = entry.box(i)
            joined += field ? field.text : ""
        }
        return joined
    }
    signal submitted(string code)

    spacing: 6

    function box(index) {
        const holder = boxes.itemAt(index)
        // Qt 6.4's qmllint cannot see this one through.
        // qmllint disable
        return holder ? holder.field : null
        // qmllint enable
    }
    function focusFirst() {
        const first = box(0)
        if (first)
            first.forceActiveFocus()
    }
    // Empties every box and puts the focus in the first.
    function clear() {
        for (let i = 0; i < boxes.count; ++i)
            box(i).clear()
        focusFirst()
    }

    Repeater {
        id: boxes
        model: 6
        // Qt 6.4's qmllint does not follow this file's ids into a delegate or component.
        // qmllint disable unqualified
        delegate: Item {
            id: holder
            required property int index
            property alias field: field
            // The gap after the third box makes the two groups.
            width: 48 + (holder.index === 3 ? 10 : 0)
            height: 56

            TextField {
                id: field
                objectName: "codeBox" + holder.index
                anchors.right: parent.right
                width: 48
                height: 56
                enabled: entry.boxesEnabled
                padding: 0
                maximumLength: 1
                validator: RegularExpressionValidator { regularExpression: /[0-9]?/ }
                inputMethodHints: Qt.ImhDigitsOnly
                horizontalAlignment: TextInput.AlignHCenter
                verticalAlignment: TextInput.AlignVCenter
                font.family: "monospace"
                font.pixelSize: 22
                font.weight: Font.Bold
                color: Theme.current.primaryText
                selectByMouse: false
                Accessible.name: "Digito " + (holder.index + 1) + " de 6"
                background: Rectangle {
                    radius: 12
                    color: Theme.current.inputFill
                    border.width: field.activeFocus ? 2 : 1
                    border.color: field.activeFocus ? "#3B82F6" : Theme.border
                    opacity: field.enabled ? 1 : 0.6
                }
                // A box holding a digit takes the next one typed in its place.
                onActiveFocusChanged: if (activeFocus) selectAll()
                onTextEdited: {
                    if (text.length === 1) {
                        if (holder.index < 5)
                            entry.box(holder.index + 1).forceActiveFocus()
                        else if (entry.code().length === 6)
                            entry.submitted(entry.code())
                    } else if (text.length === 0 && holder.index > 0) {
                        entry.box(holder.index - 1).forceActiveFocus()
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
