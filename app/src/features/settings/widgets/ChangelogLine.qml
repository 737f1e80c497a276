import QtQuick
import Qorvane.App

// One change line with a green check mark.
Row {
    id: root
    property string text
    width: parent ? parent.width : 320
    spacing: 10
    QorIcon {
        name: "check_circle"
        size: 18
        color: "#00E676"
    }
    Text {
        width: root.width - 28
        text: root.text
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: 14
        lineHeight: 1.25
        color: Theme.textPrimary
        textFormat: Text.PlainText
    }
}
