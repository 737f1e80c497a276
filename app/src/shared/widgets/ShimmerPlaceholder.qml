import QtQuick
import Qorvane.App

// A grey block with a lighter band sweeping across it, left to right, once every 1500 ms: it
// stands in for a text or an image while data loads. Without a width it fills its parent's
// width (in a Row give it one). The sweep runs only while somebody can see it (item visible,
// window neither hidden nor minimised). The band moves in steps of 40 ms (25 a second): enough
// for a soft highlight, and a third of the frames a vsync-driven animation would draw. The
// skeletons drive all their placeholders from one clock (`sweepsItself: false`, `phase` bound),
// so that one frame serves them all.
//
//   ShimmerPlaceholder { width: 120; height: 14; radius: 4 }
//   ShimmerPlaceholder { height: 46 }              // as wide as its parent
//   ShimmerPlaceholder { width: 46; height: 46; radius: 23 }   // a circle
Rectangle {
    id: root

    readonly property color baseColor: Theme.isDark ? "#2A2A3E" : "#E0E0E0"
    readonly property color highlightColor: Theme.isDark ? "#3A3A4E" : "#F5F5F5"
    readonly property bool seen: visible && Window.window !== null
                                 && Window.window.visibility !== Window.Hidden
                                 && Window.window.visibility !== Window.Minimized
    readonly property bool sweeping: sweepsItself ? sweep.running : seen
    // -0.15 … 1.15: where the centre of the band is, across the block.
    property real phase: sweep.phase
    property bool sweepsItself: true

    implicitWidth: parent ? parent.width : 0
    implicitHeight: 14
    radius: 4
    color: baseColor
    antialiasing: true
    Accessible.ignored: true

    // The band spans 0.35 … 0.65 of the gradient; it enters and leaves the block fully.
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: root.baseColor }
        GradientStop { position: Math.max(0, Math.min(1, root.phase - 0.15)); color: root.baseColor }
        GradientStop { position: Math.max(0, Math.min(1, root.phase)); color: root.highlightColor }
        GradientStop { position: Math.max(0, Math.min(1, root.phase + 0.15)); color: root.baseColor }
        GradientStop { position: 1.0; color: root.baseColor }
    }

    ShimmerClock {
        id: sweep
        running: root.sweepsItself && root.seen && root.width > 0 && root.height > 0
    }
}
