import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/account/history": past connections grouped by day ("Hoy", "Ayer", "5 de marzo"), further pages
// as the list nears its end, pull or F5 to refresh, and clearing it all after a question.
Item {
    id: screen
    objectName: "connectionHistoryScreen"

    readonly property bool hasEntries: History.entryCount > 0
    property int pendingClear: -1

    Connections {
        target: History
        function onClearFinished(serial, ok) {
            if (serial !== screen.pendingClear)
                return
            SnackbarQueue.show(ok ? "Historial borrado" : "No se pudo borrar el historial",
                               { background: ok ? "#00E676" : "#FF4444" })
        }
    }

    AccountPageHeader {
        id: header
        title: "Historial de conexiones"
        AccountIconButton {
            objectName: "clearHistoryButton"
            visible: screen.hasEntries
            iconName: "delete_outline"
            iconColor: "#FF4444"
            label: "Borrar historial"
            onClicked: clearDialog.open()
        }
        RefreshButton {
            objectName: "refreshHistoryButton"
            anchors.verticalCenter: parent.verticalCenter
            refreshing: History.isLoading
            onRefresh: History.refresh()
        }
    }

    Item {
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        AccountSpinner {
            objectName: "historySpinner"
            anchors.centerIn: parent
            visible: History.isLoading && !screen.hasEntries
        }
        Column {
            objectName: "historyError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 64, 420)
            spacing: 14
            visible: !History.isLoading && History.hasError && !screen.hasEntries
            QorIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: 56; color: "#FF4444"; opacity: 0.6 }
            Text {
                width: parent.width
                text: "No se pudo cargar el historial."
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.current.primaryText
            }
            QorButton {
                id: retryButton
                objectName: "historyRetryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "text"
                accent: "#3B82F6"
                text: Strings.tr("retry")
                contentItem: AccountIconLabel { iconName: "refresh"; text: retryButton.text; color: "#3B82F6" }
                onClicked: History.refresh()
            }
        }
        Column {
            objectName: "historyEmpty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 64, 420)
            spacing: 10
            visible: !History.isLoading && !History.hasError && !screen.hasEntries
            QorIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "history"; size: 56; color: Theme.current.secondaryText; opacity: 0.5 }
            Text {
                width: parent.width
                text: "No hay conexiones registradas"
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.current.primaryText
            }
            Text {
                width: parent.width
                text: "Cuando te conectes a un servidor, tu historial aparecerá aquí."
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.current.secondaryText
            }
        }

        ListView {
            id: list
            objectName: "historyList"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            visible: screen.hasEntries
            model: History.groups
            spacing: 16
            clip: true
            topMargin: 8
            bottomMargin: 100
            ScrollBar.vertical: ScrollBar {}
            // Qt 6.4's qmllint cannot see this one through.
            // qmllint disable unqualified
            delegate: HistoryDaySection { width: list.width }
            // qmllint enable unqualified
            footer: Item {
                // qmllint disable unqualified
                width: list.width
                // qmllint enable unqualified
                height: History.isLoadingMore ? 52 : 0
                AccountSpinner {
                    objectName: "historyMoreSpinner"
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    visible: History.isLoadingMore
                }
            }
            // Near the end (200 px), the next page; the notifier sends one request at a time.
            function checkEnd() {
                if (visible && contentHeight > 0 && contentY + height >= contentHeight + originY - 200 + bottomMargin)
                    History.requestMore()
            }
            onContentYChanged: checkEnd()
            onContentHeightChanged: checkEnd()
        }
        PullToRefresh {
            flickable: list
            refreshing: History.isLoading
            onRefresh: History.refresh()
        }
    }

    AccountConfirmDialog {
        id: clearDialog
        objectName: "clearHistoryDialog"
        parent: screen
        title: "Borrar historial"
        message: "¿Estás seguro que quieres borrar todo el historial de conexiones?"
        confirmText: "Borrar"
        accent: "#FF4444"
        onConfirmed: screen.pendingClear = History.requestClear()
    }
}
