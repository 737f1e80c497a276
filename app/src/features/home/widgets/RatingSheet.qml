import QtQuick
import Qorvane.App

// The one-time rating sheet: five stars, then one submit. One to three stars lead to the support
// form, four or five to the store page (a setting). The prompt is already marked as asked when
// this opens, so closing it in any way ends it for good.
BottomSheet {
    id: sheet
    objectName: "ratingSheet"
    title: Strings.tr("ratingTitle")
    cornerRadius: 24
    maxHeightRatio: 1.0

    RatingSheetController {
        id: rating
        onCloseRequested: sheet.close()
        onFeedbackRequested: Router.push("/support/new")
    }
    onClosed: rating.sheetClosed()

    Column {
        width: parent.width
        leftPadding: 24
        rightPadding: 24
        bottomPadding: 24
        spacing: 0

        readonly property real inner: width - leftPadding - rightPadding

        Item { width: 1; height: 4 }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 32
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#3B82F6" }
                GradientStop { position: 1; color: "#2563EB" }
            }
            // A soft blue glow.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -6
                z: -1
                radius: width / 2
                color: Qt.rgba(0.231, 0.510, 0.965, 0.18)
            }
            QorIcon {
                anchors.centerIn: parent
                name: "shield"
                size: 32
                color: "white"
            }
        }
        Item { width: 1; height: 20 }
        Text {
            width: parent.inner
            horizontalAlignment: Text.AlignHCenter
            text: Strings.tr("ratingTitle")
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.weight: Font.Bold
            color: Theme.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { width: 1; height: 8 }
        Text {
            width: parent.inner
            horizontalAlignment: Text.AlignHCenter
            text: Strings.tr("ratingSubtitle")
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.textSecondary
        }
        Item { width: 1; height: 24 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            // Qt 6.4's qmllint does not see the ids around a delegate from inside it.
            // qmllint disable unqualified
            Repeater {
                model: 5
                RatingStar {
                    required property int index
                    stars: index + 1
                    lit: index + 1 <= rating.rating
                    locked: rating.submitted
                    onChosen: rating.setRating(stars)
                }
            }
            // qmllint enable unqualified
        }
        Item { width: 1; height: 16 }
        Item {
            width: parent.inner
            height: Math.max(20, hint.implicitHeight)
            Text {
                id: hint
                objectName: "ratingHint"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.textSecondary
                property string key: rating.hintKey
                onKeyChanged: hintFade.restart()
                Component.onCompleted: text = key.length > 0 ? Strings.tr(key) : ""
                SequentialAnimation {
                    id: hintFade
                    NumberAnimation { target: hint; property: "opacity"; to: 0; duration: 125 }
                    ScriptAction { script: hint.text = hint.key.length > 0 ? Strings.tr(hint.key) : "" }
                    NumberAnimation { target: hint; property: "opacity"; to: 1; duration: 125 }
                }
            }
        }
        Item { width: 1; height: 20 }
        QorButton {
            objectName: "ratingSubmit"
            width: parent.inner
            visible: rating.rating >= 1 && !rating.submitted
            accent: "#3B82F6"
            text: rating.buttonKey.length > 0 ? Strings.tr(rating.buttonKey) : ""
            onClicked: rating.submit()
        }
        Row {
            objectName: "ratingThanks"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: rating.submitted
            spacing: 8
            height: 52
            QorIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "check_circle"
                size: 20
                color: "#00E676"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Strings.tr("ratingThanks")
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: "#00E676"
            }
        }
        QorButton {
            objectName: "ratingNotNow"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !rating.submitted
            kind: "text"
            accent: Theme.textSecondary
            text: Strings.tr("notNow")
            onClicked: sheet.close()
        }
    }
}
