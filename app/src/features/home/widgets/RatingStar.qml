import QtQuick
import Qorvane.App

// One star of the rating sheet: filled amber and a little larger up to the rating, outlined above
// it. A tap chooses it until the rating has been sent.
Item {
    id: star
    property int stars: 1
    property bool lit: false
    property bool locked: false
    signal chosen()

    function choose() {
        if (!locked)
            chosen()
    }

    objectName: "ratingStar" + stars
    width: 56
    height: 56
    activeFocusOnTab: !locked
    Accessible.role: Accessible.Button
    Accessible.name: stars + " ★"
    Accessible.checkable: true
    Accessible.checked: lit
    Accessible.focusable: true
    Accessible.onPressAction: star.choose()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            star.choose()
        }
    }

    QorIcon {
        anchors.centerIn: parent
        name: star.lit ? "star" : "star_border"
        size: 44
        color: star.lit ? "#FF9800" : Theme.textDisabled
        scale: star.lit ? 1.15 : 1.0
        Behavior on scale { NumberAnimation { duration: 200 } }
    }
    MouseArea {
        anchors.fill: parent
        enabled: !star.locked
        cursorShape: Qt.PointingHandCursor
        onClicked: star.choose()
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        visible: star.activeFocus
        color: "transparent"
        radius: 12
        border.width: 2
        border.color: Theme.accent
    }
}
