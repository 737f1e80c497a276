import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qorvane.App

// The app's logo with a blue and a violet glow, optionally with the product name and slogan.
ColumnLayout {
    id: root

    property real size: 72
    property bool showTexts: true

    spacing: 0

    Item {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: root.size
        implicitHeight: root.size

        SoftGlow {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: root.size * 0.08
            width: root.size * 1.9
            height: root.size * 1.9
            glowColor: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.45)
        }
        SoftGlow {
            anchors.centerIn: parent
            width: root.size * 2.3
            height: root.size * 2.3
            glowColor: Qt.rgba(0x8B / 255, 0x5C / 255, 0xF6 / 255, 0.18)
        }
        Image {
            objectName: "logoImage"
            anchors.fill: parent
            source: "qrc:/Qorvane/App/assets/images/logo.svg"
            sourceSize.width: Math.ceil(root.size * 2)
            sourceSize.height: Math.ceil(root.size * 2)
            smooth: true
            mipmap: true
            Accessible.role: Accessible.Graphic
            Accessible.name: "Qorvane"
        }
    }

    Label {
        visible: root.showTexts
        text: "Qorvane"
        color: "white"
        font.pixelSize: 28
        font.weight: Font.ExtraBold
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 16
    }
    Label {
        visible: root.showTexts
        text: "Privado. Sin censura. Imparable."
        color: AuthPalette.secondaryText
        font.pixelSize: 14
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 6
    }
}
