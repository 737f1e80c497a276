import QtQuick
import QtQuick.Controls
import Qorvane.App

// The root navigator: one page per entry of the router's stack. The shell is one page; its own
// page changes happen inside it. Covered pages stay alive underneath.
//
// Transitions: "slide" brings the page in from one full width to the right (OutCubic, 250 ms)
// while its opacity rises over the first 70 % (ease-in), and takes it back out in 150 ms; the
// page below does not move. "fade" animates opacity with InOutCubic, 250 ms in, 150 ms back.
StackView {
    id: view
    objectName: "routerView"

    readonly property int forwardMs: 250
    readonly property int backMs: 150

    function transitionsFor(kind) {
        const slide = kind === "slide"
        pushEnter = slide ? slideIn : fadeIn
        replaceEnter = slide ? slideIn : fadeIn
        pushExit = slide ? holdForward : fadeHoldForward
        replaceExit = slide ? holdForward : fadeHoldForward
    }

    function open(operation, page) {
        if (operation === "shell") {
            // Every item on this stack is a RoutePage; qmllint only knows it as an Item.
            // qmllint disable
            if (currentItem && currentItem.page && currentItem.page.shell) {
                currentItem.page = page
                return
            }
            // qmllint enable
            operation = "replace"
        }
        if (operation === "pop") {
            const top = currentItem
            const slide = top && top.page && top.page.transition === "slide"
            popExit = slide ? slideOut : fadeOut
            popEnter = slide ? holdBack : fadeHoldBack
            pop()
            return
        }
        transitionsFor(page.transition)
        const component = page.shell ? shellPage : routePage
        if (operation === "push")
            push(component, { page: page })
        else
            replace(null, component, { page: page })
    }

    Component.onCompleted: {
        const pages = Router.pages
        for (let i = 0; i < pages.length; ++i)
            push(pages[i].shell ? shellPage : routePage, { page: pages[i] }, StackView.Immediate)
    }

    Connections {
        target: Router
        function onNavigated(operation, page) { view.open(operation, page) }
    }

    Component { id: routePage; RoutePage {} }
    Component { id: shellPage; ShellScaffold {} }

    Transition {
        id: slideIn
        ParallelAnimation {
            NumberAnimation { property: "x"; from: view.width; to: 0; duration: view.forwardMs; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: view.forwardMs * 0.7; easing.type: Easing.InQuad }
        }
    }
    Transition {
        id: slideOut
        ParallelAnimation {
            NumberAnimation { property: "x"; from: 0; to: view.width; duration: view.backMs; easing.type: Easing.InCubic }
            SequentialAnimation {
                PauseAnimation { duration: view.backMs * 0.3 }
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: view.backMs * 0.7; easing.type: Easing.OutQuad }
            }
        }
    }
    Transition {
        id: fadeIn
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: view.forwardMs; easing.type: Easing.InOutCubic }
    }
    Transition {
        id: fadeOut
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: view.backMs; easing.type: Easing.InOutCubic }
    }
    // The page underneath stays put and visible while the new one comes in or goes.
    Transition { id: holdForward; PauseAnimation { duration: view.forwardMs } }
    Transition { id: holdBack; PauseAnimation { duration: view.backMs } }
    Transition { id: fadeHoldForward; PauseAnimation { duration: view.forwardMs } }
    Transition { id: fadeHoldBack; PauseAnimation { duration: view.backMs } }
}
