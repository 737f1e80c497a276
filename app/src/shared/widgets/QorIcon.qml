import QtQuick
import Qorvane.App

// An icon from the Material Icons font, drawn by its name ("home", "public", "vpn_lock").
Text {
    property string name
    property int size: 24
    text: name
    font.family: "Material Icons"
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
