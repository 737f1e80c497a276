import QtQuick
import QtQuick.Controls
import Qorvane.App

// One routed page: the route's screen when the module has it, a plain page naming the route
// while the screen is not built, or the not-found page for a path outside the table. A screen
// whose route has path parameters ("/support/:id") receives them as `property var params`.
Item {
    id: routePage
    objectName: "routePage:" + (page ? page.location : "")
    property var page: null
    // False for the pages inside the shell, which has its own navigation.
    property bool fullScreen: true
    // The top page; a page being covered or uncovered counts until its transition ends.
    readonly property bool onTop: StackView.status === StackView.Active
    // A covered page takes no input: no pointer, key or accessibility action reaches it.
    enabled: StackView.status !== StackView.Inactive

    // Escape and Alt+Left go back wherever there is a page to go back to.
    Shortcut {
        // Qt 6.4's qmllint cannot see this one through (Qt.callLater, an id inside an inline part).
        // qmllint disable unqualified
        sequences: ["Esc", StandardKey.Back]
        // qmllint enable unqualified
        enabled: routePage.fullScreen && routePage.onTop && Router.pages.length > 1
        onActivated: Router.pop()
    }

    // Not drawn under a screen that paints the whole page itself (`paintsPage`): where every frame
    // redraws the whole window, each window-sized layer costs a software rasteriser a few
    // milliseconds, even one that is hidden.
    Rectangle {
        anchors.fill: parent
        color: Theme.current.pageBackground
        // Qt 6.4's qmllint knows the loaded screen only as a QObject.
        // qmllint disable type
        visible: !(loader.item && loader.item.paintsPage === true)
        // qmllint enable type
    }

    Loader {
        id: loader
        anchors.fill: parent
    }

    // Qt 6.4's qmllint does not see that this inline component only lives inside this file.
    // qmllint disable unqualified
    Component { id: placeholder; RoutePlaceholder { route: routePage.page ? routePage.page.location : ""; fullScreen: routePage.fullScreen } }
    Component { id: notFound; NotFoundPage { location: routePage.page ? routePage.page.location : "" } }
    // qmllint enable unqualified

    function load() {
        if (!page)
            return
        if (!page.found) {
            loader.sourceComponent = notFound
            return
        }
        const url = ScreenCatalog.urlFor(page.screen)
        if (url.toString() === "")
            loader.sourceComponent = placeholder
        else
            loader.setSource(url, Object.keys(page.params).length > 0 ? { params: page.params } : {})
    }

    onPageChanged: load()
}
