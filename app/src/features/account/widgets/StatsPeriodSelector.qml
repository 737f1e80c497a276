import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// Equal tabs for the statistics periods; the highlighted one is tinted blue and bold, and the
// highlight slides to a newly chosen tab.
Item {
    id: selector
    property var labels: []
    property int current: 0
    signal chosen(int index)

    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.current.inputFill
    }
    Rectangle {
        objectName: "periodHighlight"
        y: 2
        height: parent.height - 4
        width: (selector.width - 4) / Math.max(1, selector.labels.length)
        x: 2 + selector.current * width
        radius: 10
        color: Qt.rgba(0.23, 0.51, 0.96, 0.15)
        border.color: "#3B82F6"
        border.width: 1
        Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    }
    Row {
        anchors.fill: parent
        anchors.margins: 2
        Repeater {
            model: selector.labels
            // Qt 6.4's qmllint does not follow this file's ids into a delegate or component.
            // qmllint disable unqualified
            delegate: AbstractButton {
                id: tab
                required property int index
                required property string modelData
                objectName: "periodTab" + index
                width: (selector.width - 4) / Math.max(1, selector.labels.length)
                height: parent.height
                focusPolicy: Qt.StrongFocus
                checkable: false
                Accessible.role: Accessible.PageTab
                Accessible.name: tab.modelData
                Accessible.selected: selector.current === tab.index
                Accessible.onPressAction: tab.clicked()
                Keys.onReturnPressed: tab.clicked()
                onClicked: selector.chosen(tab.index)
                background: Rectangle {
                    radius: 10
                    color: "transparent"
                    border.color: Theme.current.primaryText
                    border.width: tab.visualFocus ? 1.5 : 0
                }
                contentItem: Text {
                    text: tab.modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: selector.current === tab.index ? Font.Bold : Font.Normal
                    color: selector.current === tab.index ? "#3B82F6" : Theme.current.secondaryText
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
            // qmllint enable unqualified
        }
    }
}
