import QtQuick
import QtQuick.Templates as T
import Qorvane.App

// The theme's dialog: rounded surface, 18 px title, 14 px secondary content at 1.5 line height.
T.Dialog {
    id: control
    property string message
    modal: true
    anchors.centerIn: parent
    padding: 24
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    // The template sizes nothing itself: without these the dialog is 0 px high and a footer
    // lands above the title.
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding, implicitHeaderWidth, implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))

    background: Rectangle {
        radius: 16
        color: Theme.current.dialogBackground
    }
    header: Text {
        visible: control.title.length > 0
        text: control.title
        topPadding: 24
        leftPadding: 24
        rightPadding: 24
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 18
        font.weight: Font.DemiBold
        color: Theme.current.primaryText
    }
    contentItem: Text {
        text: control.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeight: 1.5
        font.family: Theme.fontFamily
        font.pixelSize: 14
        color: Theme.current.secondaryText
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
}
