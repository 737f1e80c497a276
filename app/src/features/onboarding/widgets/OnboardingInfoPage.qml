import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// One illustrated introduction page: the illustration, a title and a subtitle, centred. Above
// 600 px of height it stands tall, the free height split 2 : 3 above and below; otherwise it packs
// from the top.
Item {
    id: root

    property string title
    property string subtitle
    property Component illustration
    // The content driver's values: 0..1 opacity and the slide (a fraction of the height).
    property real contentOpacity: 1
    property real contentSlide: 0

    readonly property var layout: OnboardingArt.infoLayout(height)
    readonly property real freeHeight: Math.max(0, height - content.implicitHeight)

    opacity: contentOpacity
    transform: Translate { y: root.contentSlide * root.height }

    Column {
        id: content
        x: 28
        y: root.layout.tall ? root.freeHeight * 2 / 5 : 0
        width: root.width - 56
        spacing: 0

        Item {
            width: parent.width
            height: root.layout.illustrationHeight
            Loader {
                anchors.centerIn: parent
                sourceComponent: root.illustration
                // The drawings keep their design size and shrink only when the box is smaller.
                // qmllint disable
                scale: item ? Math.min(1, parent.height / item.implicitHeight, parent.width / item.implicitWidth) : 1
                // qmllint enable
            }
        }
        Item { width: 1; height: root.layout.gap }
        Label {
            objectName: "infoPageTitle"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.pixelSize: root.layout.titleSize
            font.weight: Font.ExtraBold
            font.letterSpacing: -0.8
            lineHeight: 1.2
        }
        Item { width: 1; height: 16 }
        Label {
            width: parent.width
            text: root.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: "#AAAAAC"
            font.pixelSize: root.layout.subtitleSize
            lineHeight: 1.6
        }
    }
}
