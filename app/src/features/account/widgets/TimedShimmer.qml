import QtQuick
import Qorvane.App

// The account skeleton while the account loads. When the load has not ended `timeoutMs` after
// the view appeared, it gives way to the error view, whose retry brings the skeleton back,
// starts another load and waits again. The wait dies with the view.
Item {
    id: shimmer
    objectName: "timedShimmer"
    property int timeoutMs: 12000
    property bool timedOut: false

    ShimmerAccountScreen {
        anchors.fill: parent
        visible: !shimmer.timedOut
    }
    AccountErrorView {
        anchors.fill: parent
        visible: shimmer.timedOut
        onRetry: {
            shimmer.timedOut = false
            Account.refresh()
            wait.restart()
        }
    }
    Timer {
        id: wait
        interval: shimmer.timeoutMs
        running: true
        onTriggered: if (!Account.state.loaded) shimmer.timedOut = true
    }
}
