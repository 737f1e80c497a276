import QtQuick

// Root of the App: the host loads this type by URI.
Rectangle {
    id: root
    objectName: "qorvaneApp"
    color: "#0b1020"

    Text {
        anchors.centerIn: parent
        text: "Qorvane"
        color: "white"
        font.pixelSize: 32
    }
}
