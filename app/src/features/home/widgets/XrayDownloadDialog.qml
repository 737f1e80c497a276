import QtQuick
import Qorvane.App

// The engine-download sheet: it starts the download when it opens, shows the progress or the
// failure, and offers cancel (and retry after a failure). Only cancel or a finished download close
// it: taps outside and drags do nothing. finished(path) carries the binary's path, "" when
// cancelled.
BottomSheet {
    id: sheet
    objectName: "xrayDownloadDialog"
    title: download.hasError ? Strings.tr("downloadError") : Strings.tr("downloadingVpnEngine")
    dismissible: false
    cornerRadius: 20
    maxHeightRatio: 1.0
    signal finished(string path)

    XrayDownloadController {
        id: download
        onSucceeded: path => {
            sheet.close()
            sheet.finished(path)
        }
        onCancelled: {
            sheet.close()
            sheet.finished("")
        }
    }
    onOpened: download.start()

    Column {
        width: parent.width
        leftPadding: 24
        rightPadding: 24
        bottomPadding: 32
        readonly property real inner: width - leftPadding - rightPadding

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 16
            color: Qt.rgba(0.231, 0.510, 0.965, 0.15)
            QorIcon {
                anchors.centerIn: parent
                name: "download"
                size: 28
                color: "#3B82F6"
            }
        }
        Item { width: 1; height: 16 }
        Text {
            objectName: "xrayDownloadTitle"
            width: parent.inner
            horizontalAlignment: Text.AlignHCenter
            text: sheet.title
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Bold
            color: download.hasError ? "#FF4444" : Theme.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "xrayDownloadBody"
            width: parent.inner
            horizontalAlignment: Text.AlignHCenter
            text: download.hasError ? download.errorText
                                    : Strings.tr("downloadFirstTime").replace("{size}", "18")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.textSecondary
        }
        Item { width: 1; height: 20 }

        // Downloading: the bar, its caption and cancel.
        Column {
            width: parent.inner
            visible: !download.hasError
            spacing: 8
            // The bar: the progress when there is some, a moving stripe until then.
            Rectangle {
                id: bar
                objectName: "xrayDownloadBar"
                readonly property bool indeterminate: download.indeterminate
                width: parent.width
                height: 8
                radius: 6
                clip: true
                color: Qt.rgba(0.231, 0.510, 0.965, 0.15)
                Accessible.role: Accessible.ProgressBar
                Accessible.name: download.caption
                Rectangle {
                    id: fill
                    height: parent.height
                    radius: 6
                    color: "#3B82F6"
                    width: bar.indeterminate ? bar.width / 3 : Math.min(1, download.progress) * bar.width
                    x: 0
                }
                HomeSight {
                    id: barSight
                    anchors.fill: parent
                }
                NumberAnimation {
                    target: fill
                    property: "x"
                    from: -bar.width / 3
                    to: bar.width
                    duration: 1200
                    loops: Animation.Infinite
                    running: bar.indeterminate && barSight.seen
                    onStopped: fill.x = 0
                }
            }
            Text {
                objectName: "xrayDownloadCaption"
                text: download.caption
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.textSecondary
            }
            Item { width: 1; height: 8 }
            QorButton {
                objectName: "xrayDownloadCancel"
                width: parent.width
                kind: "outlined"
                text: Strings.tr("cancel")
                onClicked: download.cancel()
            }
        }

        // Failed: cancel and retry side by side.
        Row {
            width: parent.inner
            visible: download.hasError
            spacing: 12
            QorButton {
                objectName: "xrayDownloadErrorCancel"
                width: (parent.width - 12) / 2
                kind: "outlined"
                text: Strings.tr("cancel")
                onClicked: download.cancel()
            }
            QorButton {
                objectName: "xrayDownloadRetry"
                width: (parent.width - 12) / 2
                accent: "#3B82F6"
                text: Strings.tr("retry")
                onClicked: download.retry()
            }
        }
    }
}
