import QtQuick
import Qorvane.App

// Wraps the simple layout so that a quick flick upwards emits swipeUp() and downwards swipeDown();
// while dragging, the content follows the finger by up to 20 px and gives one light tick. The
// owner decides what a fling does. Taps and double taps on the controls inside stay theirs: the
// drag takes over only once the pointer has moved past the drag threshold.
//
//   VpnSwipeDetector { onSwipeUp: …; onSwipeDown: …; SimpleDashboard { anchors.fill: parent } }
Item {
    id: root

    default property alias content: holder.data
    readonly property alias tracker: tracker
    signal swipeUp()
    signal swipeDown()

    SwipeTracker {
        id: tracker
        onTick: Haptics.light()
        onSwipeUp: root.swipeUp()
        onSwipeDown: root.swipeDown()
    }

    Item {
        id: holder
        objectName: "swipeContent"
        width: root.width
        height: root.height
        y: tracker.offset
        Behavior on y {
            // Follows the finger at once; only the way home is animated.
            enabled: tracker.offset === 0
            NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
    }

    DragHandler {
        id: drag
        objectName: "swipeDrag"
        target: null
        xAxis.enabled: false
        property real lastY: 0
        onActiveChanged: {
            if (active) {
                lastY = 0
                tracker.move(0, Date.now())
            } else {
                tracker.release(Date.now())
            }
        }
        onTranslationChanged: {
            if (!active)
                return
            // The pointer's velocity comes from its events' own timestamps.
            tracker.move(translation.y - lastY, Date.now(), centroid.velocity.y)
            lastY = translation.y
        }
        onCanceled: tracker.cancel()
    }
}
