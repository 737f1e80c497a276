import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qorvane.App

// A thin line, "o", another thin line.
RowLayout {
    spacing: 16
    Layout.fillWidth: true

    Rectangle { Layout.fillWidth: true; height: 1; color: AuthPalette.border }
    Label {
        text: "o"
        color: AuthPalette.secondaryText
        font.pixelSize: 13
    }
    Rectangle { Layout.fillWidth: true; height: 1; color: AuthPalette.border }
}
