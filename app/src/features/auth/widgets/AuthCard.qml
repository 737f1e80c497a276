import QtQuick
import QtQuick.Layouts
import Qorvane.App

// The rounded panel that holds a sign-in form over the animated background.
Rectangle {
    id: root

    default property alias content: column.data
    property real padding: 24
    property real spacing: 16

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * padding
    radius: 20
    color: AuthPalette.card
    border.color: Qt.rgba(1, 1, 1, 0.06)
    border.width: 1

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: root.padding
        spacing: root.spacing
    }
}
