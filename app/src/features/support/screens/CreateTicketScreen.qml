import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/support/new": the questions first, so that an answer may spare the ticket, then the form:
// subject, category and message, checked only when sent. Success says so in green and goes back
// to the list (which reloads); a failure says why in red and keeps everything typed.
Item {
    id: root
    objectName: "createTicketScreen"

    readonly property var categories: SupportForm.categories()
    property string subjectError
    property string messageError
    property int pendingSerial: -1

    function submit() {
        if (Support.isSubmitting)
            return
        const subjectKey = SupportForm.subjectProblem(subjectField.text)
        const messageKey = SupportForm.messageProblem(messageField.text)
        root.subjectError = subjectKey.length > 0 ? Strings.tr(subjectKey) : ""
        root.messageError = messageKey.length > 0 ? Strings.tr(messageKey) : ""
        if (subjectKey.length > 0 || messageKey.length > 0)
            return
        root.pendingSerial = Support.submit(subjectField.text, root.categories[categoryBox.currentIndex].wire,
                                            messageField.text)
    }

    Connections {
        target: Support
        function onSubmitFinished(serial, ok, error) {
            if (serial !== root.pendingSerial)
                return
            root.pendingSerial = -1
            if (ok) {
                SnackbarQueue.show(Strings.tr("ticketCreated"), { background: "#00E676", icon: "check_circle" })
                Router.pop()
            } else {
                SnackbarQueue.show(error.length > 0 ? error : Strings.tr("ticketCreateError"),
                                   { background: "#FF4444", icon: "error_outline" })
            }
        }
    }

    // Keyboard users see the field they tabbed to.
    function revealFocus() {
        const item = root.Window.activeFocusItem
        let up = item
        while (up && up !== content)
            up = up.parent
        if (!up)
            return
        const top = item.mapToItem(content, 0, 0).y
        if (top < scroll.contentY + 8)
            scroll.contentY = Math.max(0, top - 16)
        else if (top + item.height > scroll.contentY + scroll.height - 8)
            scroll.contentY = Math.min(content.height - scroll.height, top + item.height - scroll.height + 16)
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() { root.revealFocus() }
    }

    SupportAppBar {
        id: appBar
        anchors.top: parent.top
        title: Strings.tr("newTicket")
        showBack: true
    }

    Flickable {
        id: scroll
        objectName: "createTicketList"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: content.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            width: Math.min(scroll.width - 32, 720)
            x: (scroll.width - width) / 2
            spacing: 12
            bottomPadding: 40

            SupportFaqCard {
                objectName: "createFaqCard"
                iconName: "help_outline"
                subtitle: Strings.tr("faqSubtitle")
            }

            Item {
                width: parent.width
                height: 40
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: noAnswer.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    height: 1
                    color: Theme.current.dividerColor
                }
                Text {
                    id: noAnswer
                    anchors.centerIn: parent
                    text: Strings.tr("noAnswerFound")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.current.secondaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Rectangle {
                    anchors.left: noAnswer.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    height: 1
                    color: Theme.current.dividerColor
                }
            }

            SupportFieldLabel { text: Strings.tr("subject") }
            QorTextField {
                id: subjectField
                objectName: "subjectField"
                width: parent.width
                label: Strings.tr("subject")
                hint: Strings.tr("subjectHint")
                errorText: root.subjectError
                input.objectName: "subjectInput"
                input.onAccepted: categoryBox.forceActiveFocus(Qt.TabFocusReason)
            }

            SupportFieldLabel { text: Strings.tr("category") }
            ComboBox {
                id: categoryBox
                objectName: "categoryBox"
                width: parent.width
                height: 52
                model: root.categories
                textRole: "label"
                currentIndex: 0
                focusPolicy: Qt.StrongFocus
                font.family: Theme.fontFamily
                font.pixelSize: 15
                Accessible.name: Strings.tr("category") + ": " + categoryBox.displayText
                background: Rectangle {
                    radius: 12
                    color: Theme.current.inputFill
                    border.width: categoryBox.visualFocus ? 1.5 : 1
                    border.color: categoryBox.visualFocus ? Theme.current.primary : Theme.current.fixedBorder
                }
                // Qt 6.4's qmllint cannot see this one through (an id inside a deferred part or a delegate).
                // qmllint disable deferred-property-id unqualified
                contentItem: Item {
                    QorIcon {
                        id: categoryIcon
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: root.categories[categoryBox.currentIndex].icon
                        size: 20
                        color: Theme.current.secondaryText
                    }
                    Text {
                        anchors.left: categoryIcon.right
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: categoryBox.displayText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: categoryBox.font
                        color: Theme.current.primaryText
                    }
                }
                indicator: QorIcon {
                    x: categoryBox.width - width - 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow_drop_down"
                    size: 24
                    color: Theme.current.secondaryText
                }
                delegate: ItemDelegate {
                    id: choice
                    required property var modelData
                    required property int index
                    width: categoryBox.width
                    highlighted: categoryBox.highlightedIndex === choice.index
                    Accessible.name: choice.modelData.label
                    contentItem: Row {
                        spacing: 12
                        QorIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: choice.modelData.icon
                            size: 20
                            color: Theme.current.secondaryText
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: choice.modelData.label
                            textFormat: Text.PlainText
                            font: categoryBox.font
                            color: Theme.current.primaryText
                        }
                    }
                    background: Rectangle {
                        color: choice.highlighted ? Qt.rgba(0.5, 0.5, 0.5, 0.15) : Theme.current.dialogBackground
                    }
                }
                // qmllint enable deferred-property-id unqualified
                popup.background: Rectangle {
                    radius: 12
                    color: Theme.current.dialogBackground
                    border.color: Theme.current.fixedBorder
                }
            }

            SupportFieldLabel { text: Strings.tr("message") }
            SupportTextArea {
                id: messageField
                objectName: "messageField"
                width: parent.width
                label: Strings.tr("message")
                hint: Strings.tr("messageHint")
                errorText: root.messageError
                minLines: 4
                maxLines: 6
                area.objectName: "messageInput"
            }

            Item { width: 1; height: 4 }
            QorButton {
                id: sendButton
                objectName: "sendTicketButton"
                width: parent.width
                text: Strings.tr("sendTicket")
                enabled: !Support.isSubmitting
                Accessible.name: Strings.tr("sendTicket")
                contentItem: Item {
                    implicitHeight: 24
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        visible: Support.isSubmitting
                        running: visible
                        Accessible.ignored: true
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: !Support.isSubmitting
                        text: sendButton.text
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
                onClicked: root.submit()
            }
        }
    }
}
