import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/account/sessions": the account's signed-in sessions, this one first. Another session can be
// closed, or every one but this; both ask first. The list is fetched again at every opening.
Item {
    id: screen
    objectName: "activeSessionsScreen"

    readonly property bool loadingList: Sessions.status === "idle" || Sessions.status === "loading"
    property int pendingClose: -1
    property int pendingCloseAll: -1
    // The session the close dialog asks about.
    property var sessionToClose: null

    function confirmClose(session) {
        screen.sessionToClose = session
        closeDialog.open()
    }

    Connections {
        target: Sessions
        function onCloseFinished(serial, ok) {
            if (!ok)
                return
            if (serial === screen.pendingClose)
                SnackbarQueue.show(Strings.tr("sessionClosed"))
            else if (serial === screen.pendingCloseAll)
                SnackbarQueue.show(Strings.tr("allSessionsClosed"))
        }
    }

    AccountPageHeader {
        id: header
        title: Strings.tr("activeSessions")
        AccountIconButton {
            objectName: "refreshSessionsButton"
            iconName: "refresh"
            label: Strings.tr("refresh")
            onClicked: Sessions.refresh()
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        AccountSpinner {
            objectName: "sessionsSpinner"
            anchors.centerIn: parent
            visible: screen.loadingList
        }

        Column {
            objectName: "sessionsError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 64, 420)
            spacing: 16
            visible: Sessions.status === "error"
            QorIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: 56; color: "#FF4444" }
            Text {
                objectName: "sessionsErrorText"
                width: parent.width
                text: Sessions.hasError ? Sessions.error : Strings.tr("errorLoadingSessions")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.current.primaryText
            }
            QorButton {
                id: retryButton
                objectName: "sessionsRetryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: implicitContentWidth + leftPadding + rightPadding
                accent: "#3B82F6"
                text: Strings.tr("retry")
                contentItem: AccountIconLabel { iconName: "refresh"; text: retryButton.text; color: "white" }
                onClicked: Sessions.refresh()
            }
        }

        Column {
            objectName: "noSessions"
            anchors.centerIn: parent
            spacing: 12
            visible: Sessions.status === "loaded" && Sessions.sessions.length === 0
            QorIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "devices"; size: 56; color: Theme.current.secondaryText; opacity: 0.5 }
            Text {
                text: Strings.tr("noActiveSessions")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.current.secondaryText
            }
        }

        // Keyboard users see what they tabbed to.
        FocusFollower { flickable: list }

        ListView {
            id: list
            objectName: "sessionsList"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            visible: Sessions.status === "loaded" && Sessions.sessions.length > 0
            model: Sessions.sessions
            spacing: 10
            clip: true
            topMargin: 8
            // Room to scroll the last card clear of the floating button.
            bottomMargin: 100
            keyNavigationEnabled: false
            ScrollBar.vertical: ScrollBar {}
            // Qt 6.4's qmllint does not follow this file's ids into a delegate or component.
            // qmllint disable unqualified
            delegate: SessionCard {
                width: list.width
                onCloseRequested: session => screen.confirmClose(session)
            }
            // qmllint enable unqualified
        }

        QorButton {
            id: closeAllButton
            objectName: "closeAllButton"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            anchors.bottomMargin: 24
            height: 52
            visible: Sessions.status === "loaded" && Sessions.hasOthers
            enabled: !Sessions.isClosing
            accent: "#FF4444"
            text: Sessions.isClosing ? Strings.tr("closingSessions") : Strings.tr("closeAllExceptThis")
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 10
                    AccountSpinner {
                        objectName: "closeAllSpinner"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        visible: Sessions.isClosing
                    }
                    QorIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !Sessions.isClosing
                        name: "logout"
                        size: 20
                        color: "white"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: closeAllButton.text
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
            }
            onClicked: closeAllDialog.open()
        }
    }

    AccountConfirmDialog {
        id: closeDialog
        objectName: "closeSessionDialog"
        parent: screen
        title: Strings.tr("closeSessionTitle")
        // A device name is the backend's text: shown as it is, never as markup.
        message: screen.sessionToClose ? Strings.tr("closeSessionConfirm").split("{device}").join(screen.sessionToClose.deviceName) : ""
        confirmText: Strings.tr("closeSession")
        accent: "#FF4444"
        onConfirmed: {
            if (screen.sessionToClose)
                screen.pendingClose = Sessions.requestClose(screen.sessionToClose.id)
        }
    }
    AccountConfirmDialog {
        id: closeAllDialog
        objectName: "closeAllDialog"
        parent: screen
        title: Strings.tr("closeAllSessionsTitle")
        message: Strings.tr("closeAllSessionsConfirm")
        confirmText: Strings.tr("closeAllSessions")
        accent: "#FF4444"
        onConfirmed: screen.pendingCloseAll = Sessions.requestCloseAllOthers()
    }

    // Fetched anew at every opening, once the first frame is drawn.
    // Qt 6.4's qmllint cannot see this one through.
    // qmllint disable
    Component.onCompleted: Qt.callLater(Sessions.refresh)
    // qmllint enable
}
