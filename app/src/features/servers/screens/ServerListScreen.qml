import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/servers": the servers tab. Header (back, list/map toggle, full-screen map, refresh), the
// selected server's card, then either the map view or search, region chips, sort and the list:
// recommended picks, favourites (foldable), recents and every server that passes the filter.
// The filter (ServerTab.filter) lives for the run; its query follows the search field only while
// the field can be seen, so a search nobody sees never hides servers.
Item {
    id: root
    objectName: "serverListScreen"

    property bool showMap: false
    property bool favoritesExpanded: true
    property bool refreshing: false
    readonly property string selectedId: Connection.status.selectedServerId

    function selectServer(serverId, name) {
        Haptics.selection()
        page.logSelection(name, serverId)
        try {
            // A running or starting tunnel is taken down before the new one; otherwise connect.
            if (Connection.status.isConnected || Connection.status.isBusy)
                Connection.switchToServer(serverId)
            else
                Connection.connectToServer(serverId)
            if (root.visible)
                Router.go("/home")
        } catch (failure) {
            page.logSelectionError(String(failure))
            SnackbarQueue.show(Strings.tr("serverSelectError"))
        }
    }
    function handleRefresh() {
        Haptics.medium()
        root.refreshing = true
        Servers.refresh()
        ServerPings.ping(true)
    }
    // The live time of the last measurement, else the catalogue's own figure. Reading the pass's
    // state makes a tile's binding follow every pass; the look-up itself asks for one server
    // (`latencies[id]` would copy the whole map, one entry per server, on every tile's binding).
    function latencyOf(serverId, server) {
        if (!ServerPings.hasResults && !ServerPings.isPinging)
            return server.pingMs
        const live = ServerPings.latencyOf(serverId)
        return live !== undefined ? live : server.pingMs
    }
    function toggleView() {
        Haptics.selection()
        root.showMap = !root.showMap
    }

    Binding {
        target: ServerTab.filter
        property: "query"
        value: root.showMap ? "" : search.text
    }
    Component.onDestruction: ServerTab.filter.query = ""
    // Measures unless the last pass is fresh; the tiles show the times as they come.
    Component.onCompleted: ServerPings.ping(false)
    Connections {
        target: Servers
        function onChanged() {
            if (!Servers.state.isLoading)
                root.refreshing = false
        }
    }

    ServerListPage {
        id: page
        loading: Servers.state.isLoading
        failed: Servers.state.hasError
        mapView: root.showMap
        filteredCount: ServerTab.filter.count
        favoritesCount: favorites.count
        recentsCount: recents.count
    }
    ServerSubsetModel { id: favorites; sourceModel: ServerListModel; kind: ServerSubsetModel.Favorites }
    ServerSubsetModel {
        id: recents
        sourceModel: ServerListModel
        kind: ServerSubsetModel.Recents
        recentIds: Servers.recentIds
    }
    RecommendedModel { id: recommendedPicks; sourceModel: ServerTab.filter }
    CountryGroupModel { id: countries; sourceModel: root.showMap ? ServerTab.filter : null }

    // Header: back, title, list/map, full-screen map, refresh.
    Item {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        height: 60

        Row {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            ServerIconButton {
                id: back
                objectName: "serverBackButton"
                iconName: "arrow_back"
                iconColor: Theme.textPrimary
                label: Strings.tr("back")
                onClicked: Router.go("/home")
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, header.width - back.width - tools.width - 16)
                text: Strings.tr("servers")
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.bold: true
                color: Theme.textPrimary
            }
        }
        Row {
            id: tools
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                ServerFilterChip {
                    objectName: "serverListToggle"
                    label: "Lista"
                    iconName: "list"
                    bordered: false
                    active: !root.showMap
                    height: 48
                    onChosen: root.toggleView()
                }
                ServerFilterChip {
                    objectName: "serverMapToggle"
                    label: "Mapa"
                    iconName: "map"
                    bordered: false
                    active: root.showMap
                    height: 48
                    onChosen: root.toggleView()
                }
            }
            ServerIconButton {
                objectName: "serverFullMapButton"
                iconName: "fullscreen"
                label: Strings.tr("fullscreenMap")
                onClicked: Router.push("/servers/map")
            }
            Item {
                width: 48
                height: 48
                BusyIndicator {
                    objectName: "serverRefreshRing"
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: page.refreshIsRing
                    running: visible
                    Accessible.name: Strings.tr("loading")
                }
                RefreshButton {
                    objectName: "serverRefreshButton"
                    anchors.centerIn: parent
                    visible: !page.refreshIsRing
                    refreshing: root.refreshing
                    ToolTip.visible: hovered
                    ToolTip.text: Strings.tr("refresh")
                    onRefresh: Servers.refresh()
                }
            }
        }
    }

    Column {
        id: top
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        SelectedServerHero {
            objectName: "serverHero"
            width: parent.width
            onTapped: Router.go("/home")
        }

        // Search.
        Rectangle {
            visible: page.showFilters
            width: parent.width
            height: 48
            radius: 14
            color: Theme.card
            border.width: search.activeFocus ? 2 : 1
            border.color: search.activeFocus ? Theme.accent : Theme.border
            QorIcon {
                id: searchIcon
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 20
                color: Theme.textSecondary
            }
            TextField {
                id: search
                objectName: "serverSearchField"
                anchors.left: searchIcon.right
                anchors.right: clear.left
                anchors.verticalCenter: parent.verticalCenter
                placeholderText: Strings.tr("searchServer")
                placeholderTextColor: Theme.textSecondary
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 14
                background: null
                Accessible.name: Strings.tr("searchServer")
            }
            ServerIconButton {
                id: clear
                objectName: "serverSearchClear"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: search.text.length > 0 ? 40 : 0
                height: 40
                visible: search.text.length > 0
                iconName: "close"
                label: Strings.tr("close")
                onClicked: search.clear()
            }
        }

        // Region chips.
        Flow {
            visible: page.showFilters
            width: parent.width
            spacing: 8
            Repeater {
                model: [
                    { key: "allServers", icon: "public", region: ServerFilterModel.All, name: "all" },
                    { key: "europe", icon: "flag", region: ServerFilterModel.Europe, name: "europe" },
                    { key: "americas", icon: "flag", region: ServerFilterModel.Americas, name: "americas" },
                    { key: "asia", icon: "flag", region: ServerFilterModel.Asia, name: "asia" }
                ]
                delegate: ServerFilterChip {
                    required property var modelData
                    objectName: "serverRegion:" + modelData.name
                    label: Strings.tr(modelData.key)
                    iconName: modelData.icon
                    active: ServerTab.filter.region === modelData.region
                    onChosen: {
                        Haptics.selection()
                        ServerTab.filter.region = modelData.region
                    }
                }
            }
        }

        // Sort.
        Row {
            visible: page.showFilters
            width: parent.width
            spacing: 10
            Text {
                id: sortLabel
                anchors.verticalCenter: parent.verticalCenter
                text: Strings.tr("sortBy")
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.textSecondary
            }
            Rectangle {
                width: parent.width - sortLabel.width - 10
                height: 32
                radius: 10
                color: Theme.card
                border.width: 1
                border.color: Theme.border
                Row {
                    anchors.fill: parent
                    Repeater {
                        model: [
                            { key: "sortPing", order: ServerFilterModel.Ping, name: "ping" },
                            { key: "sortLoad", order: ServerFilterModel.Load, name: "load" },
                            { key: "sortName", order: ServerFilterModel.Name, name: "name" }
                        ]
                        delegate: ServerFilterChip {
                            required property var modelData
                            objectName: "serverSort:" + modelData.name
                            width: parent.width / 3
                            height: 32
                            implicitHeight: 32
                            bordered: false
                            label: Strings.tr(modelData.key)
                            active: ServerTab.filter.sortOrder === modelData.order
                            onChosen: {
                                Haptics.selection()
                                ServerTab.filter.sortOrder = modelData.order
                            }
                        }
                    }
                }
            }
        }
    }

    Item {
        id: area
        anchors.top: top.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        ShimmerServerList {
            objectName: "serverSkeleton"
            anchors.fill: parent
            visible: page.showSkeleton
        }

        // The friendly error: one vibration when it first shows.
        Column {
            id: errorState
            objectName: "serverErrorState"
            anchors.centerIn: parent
            width: parent.width - 64
            spacing: 14
            visible: page.showError
            onVisibleChanged: if (visible) Haptics.vibrate()
            Component.onCompleted: if (visible) Haptics.vibrate()
            QorIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "cloud_off"; size: 56; color: Theme.textSecondary }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: Strings.tr("serverLoadErrorFriendly")
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.textPrimary
            }
            Button {
                id: retry
                objectName: "serverRetryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                focusPolicy: Qt.StrongFocus
                Accessible.name: Strings.tr("retryQuestion")
                Accessible.onPressAction: retry.clicked()
                onClicked: root.handleRefresh()
                contentItem: Row {
                    spacing: 8
                    QorIcon { name: "refresh"; size: 18; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Strings.tr("retryQuestion")
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
                background: Rectangle {
                    implicitHeight: 44
                    radius: 12
                    color: retry.down ? Qt.darker("#3B82F6", 1.15) : "#3B82F6"
                    border.width: retry.visualFocus ? 2 : 0
                    border.color: Theme.textPrimary
                }
            }
        }

        Column {
            objectName: "serverEmptyState"
            anchors.centerIn: parent
            width: parent.width - 64
            spacing: 12
            visible: page.showEmpty
            QorIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "search_off"; size: 56; color: Theme.textSecondary }
            Text {
                objectName: "serverEmptyText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: page.emptyText(ServerTab.filter.query, Strings.tr("noResultsFor"), Strings.tr("noServers"))
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.textSecondary
            }
        }

        ListView {
            id: list
            objectName: "serverList"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            visible: page.showList
            clip: true
            spacing: 10
            bottomMargin: 24
            // Bound while hidden too: a search that empties the list and fills it again takes the
            // tiles back from the list's pool instead of building them all again.
            model: ServerTab.filter
            keyNavigationEnabled: false
            reuseItems: true
            cacheBuffer: 400
            ScrollBar.vertical: ScrollBar {}
            // Dragging the list puts the keyboard's focus away from the search field.
            onDraggingChanged: if (dragging && search.activeFocus) list.forceActiveFocus()

            // Qt 6.4's qmllint cannot see ids through a view's header and delegate.
            // qmllint disable unqualified
            header: Column {
                width: list.width
                // The picks arrive after the first layout; a list still at its top shows them.
                property real shownHeight: 0
                onHeightChanged: {
                    if (list.contentY <= -shownHeight + 1 && !list.moving)
                        list.positionViewAtBeginning()
                    shownHeight = height
                }
                spacing: 10
                bottomPadding: 4

                RecommendedSection {
                    width: parent.width
                    picks: recommendedPicks
                    onServerSelected: (serverId, name) => root.selectServer(serverId, name)
                }

                ServerSectionHeader {
                    objectName: "serverFavoritesHeader"
                    width: parent.width
                    visible: page.showFavorites
                    title: Strings.tr("favorites")
                    iconName: "star"
                    iconColor: "#FFD700"
                    collapsible: true
                    expanded: root.favoritesExpanded
                    onToggled: root.favoritesExpanded = !root.favoritesExpanded
                }
                Repeater {
                    model: page.showFavorites && root.favoritesExpanded ? favorites : null
                    delegate: ServerTile {
                        required property string serverId
                        objectName: "favoriteTile:" + serverId
                        width: list.width
                        isSelected: serverId === root.selectedId
                        latencyMs: root.latencyOf(serverId, server)
                        isPinging: latencyMs === undefined && ServerPings.isPinging
                        isFavorite: true
                        onTapped: root.selectServer(serverId, server.name)
                        onFavoriteToggled: Servers.toggleFavoriteOf(serverId)
                    }
                }

                Column {
                    objectName: "serverFavoritesHint"
                    visible: page.showFavoritesHint
                    width: parent.width
                    topPadding: 8
                    bottomPadding: 8
                    spacing: 8
                    QorIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "star_border"
                        size: 36
                        color: Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g, Theme.textSecondary.b, 0.4)
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: Strings.tr("emptyFavoritesHint")
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.italic: true
                        color: Theme.textSecondary
                    }
                }

                ServerSectionHeader {
                    objectName: "serverRecentsHeader"
                    width: parent.width
                    visible: page.showRecents
                    title: Strings.tr("recent")
                    iconName: "history"
                    iconColor: "#8B5CF6"
                }
                Repeater {
                    model: page.showRecents ? recents : null
                    delegate: ServerTile {
                        required property string serverId
                        required property var model
                        isFavorite: model.isFavorite
                        objectName: "recentTile:" + serverId
                        width: list.width
                        isSelected: serverId === root.selectedId
                        latencyMs: root.latencyOf(serverId, server)
                        isPinging: latencyMs === undefined && ServerPings.isPinging
                        onTapped: root.selectServer(serverId, server.name)
                        onFavoriteToggled: Servers.toggleFavoriteOf(serverId)
                    }
                }

                ServerSectionHeader {
                    objectName: "serverAllHeader"
                    width: parent.width
                    title: Strings.tr("allServers")
                    iconName: "dns"
                }
            }

            delegate: ServerTile {
                required property string serverId
                required property var model
                isFavorite: model.isFavorite
                objectName: "serverTile:" + serverId
                // A tile taken from the pool shows its new server at once, without animations.
                ListView.onPooled: ready = false
                ListView.onReused: ready = true
                width: list.width
                isSelected: serverId === root.selectedId
                latencyMs: root.latencyOf(serverId, server)
                isPinging: latencyMs === undefined && ServerPings.isPinging
                onTapped: root.selectServer(serverId, server.name)
                onFavoriteToggled: Servers.toggleFavoriteOf(serverId)
            }
            // qmllint enable unqualified
        }
        PullToRefresh {
            flickable: list
            visible: list.visible
            refreshing: root.refreshing
            onRefresh: root.handleRefresh()
        }

        ServerMap {
            objectName: "serverMapView"
            anchors.fill: parent
            anchors.topMargin: -4
            visible: root.showMap
            groups: countries
            selectedCode: Connection.status.selectedServerId !== "" ? Connection.status.serverCountryCode : ""
            connected: Connection.status.isConnected
            onServerSelected: (serverId, name) => root.selectServer(serverId, name)
        }
    }
}
