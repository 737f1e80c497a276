import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/support": the support tab. The frequently asked questions above the person's tickets (newest
// activity first), or a spinner while the list loads, or the error view when it failed. The add
// buttons lead to the new-ticket form; a card opens its ticket. Everything shown comes from the
// `Support` notifier, which keeps the list for the run: coming back shows it without a fetch.
Item {
    id: root
    objectName: "supportListScreen"

    readonly property bool hasTickets: Support.tickets.length > 0

    function newTicket() {
        Router.push("/support/new")
    }
    function openTicket(id) {
        // By route and id, so that any id (even "new") opens its own ticket.
        Router.pushRoute("/support/:id", { id: id })
    }

    SupportAppBar {
        id: appBar
        anchors.top: parent.top
        title: Strings.tr("support")

        RefreshButton {
            objectName: "supportRefreshButton"
            refreshing: Support.loading
            onRefresh: Support.refresh()
        }
        SupportIconButton {
            objectName: "supportAddButton"
            iconName: "add"
            label: Strings.tr("newTicket")
            onClicked: root.newTicket()
        }
    }

    Item {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "supportSpinner"
            anchors.centerIn: parent
            visible: Support.loading
            running: visible
            Accessible.name: Strings.tr("loading")
        }

        SupportErrorView {
            objectName: "supportErrorView"
            anchors.fill: parent
            visible: Support.failed
            message: Support.error
            fallback: "Algo salió mal"
            onRetry: Support.refresh()
        }

        ListView {
            id: list
            objectName: "supportList"
            anchors.fill: parent
            visible: Support.initial || Support.loaded
            clip: true
            spacing: 12
            leftMargin: 16
            rightMargin: 16
            bottomMargin: 96
            // The FAQ alone until the first load has ended.
            model: Support.loaded ? Support.tickets : []
            keyNavigationEnabled: false
            ScrollBar.vertical: ScrollBar {}

            // Qt 6.4's qmllint cannot see this one through (an id inside a delegate).
            // qmllint disable unqualified
            header: Column {
                width: list.width - list.leftMargin - list.rightMargin
                bottomPadding: 12
                SupportFaqCard {
                    objectName: "supportFaqCard"
                    iconName: "lightbulb"
                    subtitle: Strings.tr("faqQuickSolutions")
                }
            }
            delegate: SupportTicketCard {
                required property var modelData
                objectName: "ticketCard:" + modelData.id
                width: list.width - list.leftMargin - list.rightMargin
                ticket: modelData
                onOpen: root.openTicket(modelData.id)
            }
            footer: SupportEmptyState {
                objectName: "supportEmptyState"
                width: list.width - list.leftMargin - list.rightMargin
                visible: Support.loaded && !root.hasTickets
                height: visible ? implicitHeight : 0
                onCreate: root.newTicket()
            }
            // qmllint enable unqualified
        }
        PullToRefresh {
            flickable: list
            visible: list.visible
            refreshing: Support.loading
            onRefresh: Support.refresh()
        }
    }

    // The floating add button: only while there are tickets, whatever the list's status.
    RoundButton {
        id: fab
        objectName: "supportFab"
        visible: root.hasTickets
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        width: 56
        height: 56
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: Strings.tr("newTicket")
        Accessible.onPressAction: root.newTicket()
        Keys.onReturnPressed: root.newTicket()
        Keys.onEnterPressed: root.newTicket()
        ToolTip.visible: fab.hovered
        ToolTip.text: Strings.tr("newTicket")
        onClicked: root.newTicket()
        background: Rectangle {
            radius: 28
            color: fab.down ? Qt.darker("#3B82F6", 1.15) : "#3B82F6"
            border.color: Theme.current.primaryText
            border.width: fab.visualFocus ? 2 : 0
        }
        contentItem: Item {
            QorIcon { anchors.centerIn: parent; name: "add"; size: 28; color: "white" }
        }
    }
}
