import QtQuick
import Qorvane.App

// The animated backdrop of the sign-in family: two slow glows and drifting, twinkling particles.
// The particles are made once for (particleCount, particleSeed), so a screen always shows the same
// pattern. It moves only while a person can see it: the window shown, not minimised and exposed,
// this item visible and its page on top (`active`).
AuthBackgroundScene {
    id: root
    objectName: "authBackgroundScene"

    cycleDuration: 8000
    Accessible.ignored: true
}
