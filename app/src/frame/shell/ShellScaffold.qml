import QtQuick
import QtQuick.Controls
import Qorvane.App

// The frame around the six shell pages: a 240 px sidebar from 700 px of width up, a three-tab
// bottom bar below that; away from the home page the persistent status banner sits on top. The
// inner pages change with a fade.
Item {
    id: shell
    objectName: "shellScaffold"
    property var page: null
    // Covered by a full-screen page, the shell takes no input.
    enabled: StackView.status !== StackView.Inactive
    // The connection state (a VpnConnectionState index); the home dot follows it.
    readonly property int connectionState: Connection.status.state

    readonly property string location: page ? page.location : ""
    readonly property bool wide: ShellRules.isWide(width)

    readonly property var mainEntries: [
        { path: "/home", label: "home", icon: "home", activeIcon: "home" },
        { path: "/servers", label: "servers", icon: "language", activeIcon: "public" },
        { path: "/account", label: "account", icon: "person_outline", activeIcon: "person" }
    ]
    readonly property var extraEntries: [
        { path: "/settings", label: "settings", icon: "settings", activeIcon: "settings" },
        { path: "/diagnostics", label: "diagnostics", icon: "speed", activeIcon: "speed" },
        { path: "/support", label: "support", icon: "support_agent", activeIcon: "support_agent" }
    ]

    Rectangle {
        anchors.fill: parent
        color: Theme.current.pageBackground
    }

    ShellSidebar {
        id: sidebar
        visible: shell.wide
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        location: shell.location
        connectionState: shell.connectionState
        mainEntries: shell.mainEntries
        extraEntries: shell.extraEntries
        onNavigate: (path) => Router.go(path)
    }

    Column {
        id: pageArea
        anchors.left: shell.wide ? sidebar.right : parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: shell.wide ? parent.bottom : bottomBar.top

        Item {
            id: bannerArea
            objectName: "shellBanner"
            width: parent.width
            visible: ShellRules.showsBanner(shell.location, shell.wide)
            height: visible ? banner.implicitHeight : 0
            clip: true
            Behavior on height { NumberAnimation { duration: 300; easing.type: Easing.InOutCubic } }
            Loader {
                id: banner
                width: parent.width
                source: ScreenCatalog.urlFor("PersistentStatusBanner")
                // The banner is loaded by name and may not exist yet; qmllint cannot know its type.
                // qmllint disable
                onLoaded: if (item.tapped) item.tapped.connect(() => Router.go("/home"))
                // qmllint enable
            }
        }

        StackView {
            id: inner
            objectName: "shellPages"
            width: parent.width
            height: parent.height - bannerArea.height
            replaceEnter: Transition {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.InOutCubic }
            }
            replaceExit: Transition { PauseAnimation { duration: 250 } }
        }
    }

    ShellBottomBar {
        id: bottomBar
        visible: !shell.wide
        height: visible ? 80 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        currentIndex: ShellRules.tabIndex(shell.location)
        connectionState: shell.connectionState
        entries: shell.mainEntries
        onNavigate: (path) => Router.go(path)
    }

    Component { id: routePage; RoutePage { fullScreen: false } }

    onPageChanged: {
        if (!page)
            return
        if (inner.depth === 0)
            inner.push(routePage, { page: page }, StackView.Immediate)
        else
            inner.replace(null, routePage, { page: page })
    }
    Component.onCompleted: if (page && inner.depth === 0) inner.push(routePage, { page: page }, StackView.Immediate)
}
