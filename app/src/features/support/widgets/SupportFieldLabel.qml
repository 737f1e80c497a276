import QtQuick
import Qorvane.App

// The label above a form field.
Text {
    width: parent ? parent.width : implicitWidth
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: 14
    font.weight: Font.DemiBold
    color: Theme.current.primaryText
    Accessible.ignored: true
}
