import QtQuick
import QtQuick.Controls.Basic
import Qt5Compat.GraphicalEffects

// A centred line of text painted with a horizontal gradient (0xFFD0D0FF to 0xFF9090CC). The
// software renderer cannot run the masking effect, so there the text keeps a plain colour between
// the two ends instead of disappearing.
Item {
    id: root

    property string text
    property int pixelSize: 16
    readonly property bool gradientShown: GraphicsInfo.api !== GraphicsInfo.Software

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Label {
        id: label
        anchors.fill: parent
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: root.pixelSize
        font.weight: Font.Medium
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: "#B0B0E6"
        visible: !root.gradientShown
        Accessible.ignored: true
    }
    LinearGradient {
        anchors.fill: label
        source: label
        visible: root.gradientShown
        start: Qt.point(0, 0)
        end: Qt.point(width, 0)
        gradient: Gradient {
            GradientStop { position: 0; color: "#D0D0FF" }
            GradientStop { position: 1; color: "#9090CC" }
        }
    }
}
