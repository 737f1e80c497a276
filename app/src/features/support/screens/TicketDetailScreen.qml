import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/support/:id": one ticket as a conversation. A header (status, category, when it was opened),
// the messages oldest first, and a reply box while the ticket is open or in progress. The thread
// comes from the ticket's notifier, kept for the run: a second opening shows what it holds.
// When the thread grows (the first load, a stored reply) the list glides to the newest message.
Item {
    id: root
    objectName: "ticketDetailScreen"

    property var params: ({})
    readonly property string ticketId: root.params && root.params.id !== undefined ? String(root.params.id) : ""
    // Kept by TicketThreads; turns null when the person changes.
    readonly property TicketThread thread: TicketThreads.thread(root.ticketId)
    readonly property bool hasThread: root.thread !== null
    readonly property bool showsThread: root.hasThread && root.thread.hasTicket && !root.thread.loading
                                        && !root.thread.failed
    // The message count last seen; it starts at what is held, so a second opening stays at the top.
    property int seenCount: 0
    property int pendingSerial: -1

    Component.onCompleted: root.seenCount = root.hasThread ? root.thread.messageCount : 0

    Connections {
        target: root.thread
        function onChanged() {
            const count = root.thread.messageCount
            if (count > root.seenCount)
                root.scrollToBottom()
            root.seenCount = count
        }
        function onReplyFinished(serial, ok, error) {
            if (serial !== root.pendingSerial)
                return
            root.pendingSerial = -1
            if (ok) {
                replyField.text = ""
                root.scrollToBottom()
            } else {
                SnackbarQueue.show(error.length > 0 ? error : "No se pudo enviar la respuesta",
                                   { background: "#FF4444", icon: "error_outline" })
            }
        }
    }

    function sendReply() {
        if (!root.hasThread)
            return
        // Blank text or a reply already on its way: nothing is sent (send() refuses both).
        const serial = root.thread.send(replyField.text)
        if (serial >= 0)
            root.pendingSerial = serial
    }

    // After the coming frame, so the new message is laid out.
    function scrollToBottom() {
        // Qt 6.4's qmllint cannot see this one through (Qt.callLater).
        // qmllint disable
        Qt.callLater(function () {
            if (!list.visible || !root.visible || list.count === 0)
                return
            const from = list.contentY
            // Lays out the last rows, so that the end below is measured, not estimated.
            list.positionViewAtEnd()
            const to = root.endY()
            list.contentY = from
            glide.from = from
            glide.to = to
            glide.restart()
        })
        // qmllint enable
    }

    // The scroll position that shows the newest message with the margin under it.
    function endY() {
        return Math.max(list.originY - list.topMargin, list.originY + list.contentHeight + list.bottomMargin - list.height)
    }

    NumberAnimation {
        id: glide
        target: list
        property: "contentY"
        duration: 300
        easing.type: Easing.OutCubic
        // Rows laid out during the glide can move the end a little: settle on the real end.
        onFinished: list.contentY = root.endY()
    }

    SupportAppBar {
        id: appBar
        anchors.top: parent.top
        title: root.hasThread && root.thread.hasTicket ? root.thread.subject : "Ticket"
        showBack: true

        RefreshButton {
            objectName: "ticketRefreshButton"
            visible: root.hasThread
            refreshing: root.hasThread && root.thread.loading
            onRefresh: root.thread.refresh()
        }
    }

    Item {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "ticketSpinner"
            anchors.centerIn: parent
            visible: !root.showsThread && !(root.hasThread && root.thread.failed)
            running: visible
            Accessible.name: Strings.tr("loading")
        }

        SupportErrorView {
            objectName: "ticketErrorView"
            anchors.fill: parent
            visible: root.hasThread && root.thread.failed
            message: root.hasThread ? root.thread.error : ""
            fallback: "Something went wrong"
            onRetry: root.thread.refresh()
        }

        // Hidden rather than destroyed while the thread reloads, so the typed reply stays.
        Item {
            anchors.fill: parent
            visible: root.showsThread

            Column {
                id: header
                objectName: "ticketHeader"
                x: 16
                width: parent.width - 32
                spacing: 6
                bottomPadding: 8

                Row {
                    spacing: 10
                    SupportStatusBadge {
                        objectName: "ticketStatusBadge"
                        anchors.verticalCenter: parent.verticalCenter
                        label: root.hasThread ? root.thread.statusLabel : ""
                        statusColor: root.hasThread ? root.thread.statusColor : ""
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.hasThread ? root.thread.categoryLabel : ""
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.current.secondaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                Text {
                    objectName: "ticketCreatedLine"
                    text: root.showsThread ? SupportForm.createdLine(root.thread.createdAt) : ""
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.current.secondaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Rectangle { width: parent.width; height: 1; color: Theme.current.dividerColor }
            }

            ListView {
                id: list
                objectName: "ticketMessages"
                anchors.top: header.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: replyBar.visible ? replyBar.top : parent.bottom
                clip: true
                spacing: 14
                topMargin: 8
                bottomMargin: 16
                leftMargin: 16
                rightMargin: 16
                model: root.hasThread ? root.thread.messages : []
                ScrollBar.vertical: ScrollBar {}
                // Qt 6.4's qmllint cannot see this one through (an id inside a delegate).
                // qmllint disable unqualified
                delegate: TicketMessageBubble {
                    required property var modelData
                    width: list.width - list.leftMargin - list.rightMargin
                    content: modelData.content
                    isAdmin: modelData.isAdmin
                    timeText: root.thread ? root.thread.timeText(modelData.createdAt) : ""
                }
                // qmllint enable unqualified
            }
            Text {
                objectName: "noMessagesText"
                visible: root.showsThread && root.thread.messageCount === 0
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: header.bottom
                anchors.topMargin: 40
                text: "No messages yet"
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.current.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            PullToRefresh {
                flickable: list
                visible: list.visible
                refreshing: root.hasThread && root.thread.loading
                onRefresh: root.thread.refresh()
            }

            Rectangle {
                id: replyBar
                objectName: "replyBar"
                visible: root.hasThread && root.thread.canReply
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: replyRow.implicitHeight + 20
                color: Theme.current.surface
                Rectangle { width: parent.width; height: 1; color: Theme.current.dividerColor }

                Row {
                    id: replyRow
                    x: 12
                    y: 10
                    width: parent.width - 24
                    spacing: 10

                    SupportTextArea {
                        id: replyField
                        objectName: "replyField"
                        width: parent.width - sendButton.width - parent.spacing
                        anchors.verticalCenter: parent.verticalCenter
                        label: "Type your reply..."
                        hint: "Type your reply..."
                        minLines: 1
                        maxLines: 4
                        area.objectName: "replyInput"
                        // Enter sends (as the button would); Shift+Enter starts a new line.
                        area.Keys.onReturnPressed: event => {
                            if (event.modifiers & Qt.ShiftModifier) {
                                event.accepted = false
                                return
                            }
                            event.accepted = true
                            root.sendReply()
                        }
                        area.Keys.onEnterPressed: event => {
                            if (event.modifiers & Qt.ShiftModifier) {
                                event.accepted = false
                                return
                            }
                            event.accepted = true
                            root.sendReply()
                        }
                    }
                    AbstractButton {
                        id: sendButton
                        objectName: "replySendButton"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 48
                        height: 48
                        enabled: root.hasThread && !root.thread.isSending
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: "Send"
                        Accessible.onPressAction: if (sendButton.enabled) root.sendReply()
                        Keys.onReturnPressed: root.sendReply()
                        Keys.onEnterPressed: root.sendReply()
                        onClicked: root.sendReply()
                        background: Rectangle {
                            radius: 24
                            color: "#3B82F6"
                            opacity: sendButton.enabled ? 1 : 0.6
                            border.color: Theme.current.primaryText
                            border.width: sendButton.visualFocus ? 2 : 0
                        }
                        contentItem: Item {
                            QorIcon {
                                anchors.centerIn: parent
                                visible: !(root.hasThread && root.thread.isSending)
                                name: "send"
                                size: 22
                                color: "white"
                            }
                            BusyIndicator {
                                anchors.centerIn: parent
                                width: 24
                                height: 24
                                visible: root.hasThread && root.thread.isSending
                                running: visible
                                Accessible.ignored: true
                            }
                        }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }
                }
            }
        }
    }
}
