import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// A multi-line field in the theme's look that grows with its text from `minLines` to `maxLines`
// and scrolls beyond. Tab and Shift+Tab move on instead of typing a tab. `label` names it for
// screen readers.
Item {
    id: field
    property alias text: area.text
    property alias area: area
    property string label
    property string hint
    property string errorText
    property int minLines: 1
    property int maxLines: 4
    readonly property bool hasError: errorText.length > 0
    readonly property real lineHeight: metrics.height

    implicitWidth: parent ? parent.width : 280
    implicitHeight: box.height + (hasError ? errorLabel.implicitHeight + 4 : 0)

    FontMetrics { id: metrics; font: area.font }

    Rectangle {
        id: box
        width: parent.width
        height: Math.min(Math.max(area.contentHeight, field.lineHeight * field.minLines),
                         field.lineHeight * field.maxLines) + area.topPadding + area.bottomPadding
        radius: 12
        color: Theme.current.inputFill
        border.width: area.activeFocus ? 1.5 : 1
        border.color: field.hasError ? Theme.current.error : area.activeFocus ? Theme.current.primary : Theme.current.fixedBorder

        ScrollView {
            id: scroll
            anchors.fill: parent
            clip: true
            TextArea {
                id: area
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                topPadding: 12
                bottomPadding: 12
                leftPadding: 16
                rightPadding: 16
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.current.primaryText
                placeholderText: field.hint
                placeholderTextColor: Theme.current.secondaryText
                selectionColor: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.4)
                background: null
                Accessible.name: field.label
                Accessible.description: field.errorText
                Keys.onTabPressed: event => {
                    event.accepted = true
                    area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                }
                Keys.onBacktabPressed: event => {
                    event.accepted = true
                    area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                }
            }
        }
    }
    Text {
        id: errorLabel
        objectName: field.objectName + "Error"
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
