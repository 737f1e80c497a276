import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qorvane.App

// "/welcome": the first screen of a signed-out person. The logo, the tagline, three badges, and
// the two ways in: the quick sign-up ("/trial") and the sign-in ("/login"), both pushed on top.
Item {
    id: root
    objectName: "welcomeScreen"

    readonly property bool compact: height < 700
    property real logoProgress: 0
    property real logoScale: 0.6
    property real contentProgress: 0
    property real buttonProgress: 0
    readonly property bool contentStarted: contentDelay.fired
    readonly property bool buttonsStarted: buttonDelay.fired

    // Entrance: the logo at once, the texts after 200 ms and the buttons after 450 ms, each only
    // while the screen is still shown.
    ParallelAnimation {
        running: true
        NumberAnimation {
            target: root
            property: "logoScale"
            from: 0.6
            to: 1
            duration: 900
            easing.type: Easing.OutElastic
            easing.amplitude: 1
            easing.period: 0.4
        }
        NumberAnimation {
            target: root
            property: "logoProgress"
            from: 0
            to: 1
            duration: 360
            easing.type: Easing.OutCubic
        }
    }
    Timer {
        id: contentDelay
        property bool fired: false
        interval: 200
        running: true
        onTriggered: {
            fired = true
            if (root.visible)
                contentAnimation.start()
            else
                root.contentProgress = 1
        }
    }
    Timer {
        id: buttonDelay
        property bool fired: false
        interval: 450
        running: true
        onTriggered: {
            fired = true
            if (root.visible)
                buttonAnimation.start()
            else
                root.buttonProgress = 1
        }
    }
    NumberAnimation {
        id: contentAnimation
        target: root
        property: "contentProgress"
        from: 0
        to: 1
        duration: 700
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: buttonAnimation
        target: root
        property: "buttonProgress"
        from: 0
        to: 1
        duration: 600
        easing.type: Easing.OutCubic
    }

    // Background, from the back: the welcome page's vertical gradient, then glows and particles.
    AuthBackground {
        objectName: "welcomeBackground"
        anchors.fill: parent
        particleCount: 24
        particleSeed: 7
        cycleDuration: 10000
        fill: AuthBackgroundScene.WelcomeFill
    }

    // Where every frame of the backdrop redraws the whole window (OpenGL and the other hardware
    // renderers), the page's content is drawn into a texture once and then shown as one quad: its
    // forty-odd pieces cost a software rasteriser more than the backdrop itself. The texture is
    // drawn again only when something in it changes. The layer reaches past the column's sides by
    // the button's glow.
    Item {
        objectName: "welcomeContent"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: column.width + 16
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software

        ColumnLayout {
            id: column
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: Math.min(400, root.width - 64)
            spacing: 0

            Item { Layout.fillHeight: true } // the two flexible spaces share the height equally

            // The logo with its two glows.
            Item {
                objectName: "welcomeLogo"
                readonly property real side: root.compact ? 80 : 96
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: side
                implicitHeight: side
                scale: root.logoScale
                opacity: root.logoProgress

                SoftGlow {
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: 8
                    width: parent.side + 2 * (40 + 8)
                    height: width
                    glowColor: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.5)
                }
                SoftGlow {
                    anchors.centerIn: parent
                    width: parent.side + 2 * (60 - 4)
                    height: width
                    glowColor: Qt.rgba(0x8B / 255, 0x5C / 255, 0xF6 / 255, 0.15)
                }
                Image {
                    anchors.fill: parent
                    source: "qrc:/Qorvane/App/assets/images/logo.svg"
                    sourceSize.width: 192
                    sourceSize.height: 192
                    smooth: true
                    mipmap: true
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "Qorvane"
                }
            }

            Item { implicitHeight: root.compact ? 20 : 28 }

            // Title section.
            ColumnLayout {
                spacing: 0
                Layout.fillWidth: true
                opacity: root.contentProgress
                transform: Translate { y: (1 - root.contentProgress) * 0.08 * titleSection.height }
                id: titleSection

                Label {
                    text: "Qorvane"
                    color: "white"
                    font.pixelSize: root.compact ? 26 : 30
                    font.weight: Font.ExtraBold
                    font.letterSpacing: -0.5
                    Layout.alignment: Qt.AlignHCenter
                }
                Item { implicitHeight: root.compact ? 8 : 12 }
                GradientLabel {
                    objectName: "welcomeTagline"
                    text: Strings.tr("welcomeTagline")
                    pixelSize: root.compact ? 15 : 16
                    Layout.fillWidth: true
                }
                Item { implicitHeight: root.compact ? 20 : 28 }
                Flow {
                    objectName: "welcomeBadges"
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                    // Centre the badges line by line.
                    leftPadding: Math.max(0, (width - badgesWidth()) / 2)
                    function badgesWidth() {
                        return badgeA.implicitWidth + badgeB.implicitWidth + badgeC.implicitWidth + 16
                    }
                    FeatureBadge { id: badgeA; iconName: "lockOpen"; label: Strings.tr("welcomeNoLogs") }
                    FeatureBadge { id: badgeB; iconName: "shield"; label: Strings.tr("welcomeUltraFast") }
                    FeatureBadge { id: badgeC; iconName: "hand"; label: Strings.tr("welcomeServers") }
                }
            }

            Item { Layout.fillHeight: true } // the two flexible spaces share the height equally

            // Button section.
            ColumnLayout {
                id: buttonSection
                spacing: 0
                Layout.fillWidth: true
                opacity: root.buttonProgress
                transform: Translate { y: (1 - root.buttonProgress) * 0.06 * buttonSection.height }

                AbstractButton {
                    id: getStarted
                    objectName: "getStartedButton"
                    Layout.fillWidth: true
                    implicitHeight: 52
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: Strings.tr("welcomeGetStarted")
                    Accessible.onPressAction: if (getStarted.enabled) getStarted.clicked()
                    Keys.onReturnPressed: getStarted.clicked()
                    onClicked: Router.push("/trial")
                    background: Item {
                        Repeater {
                            model: 4
                            Rectangle {
                                required property int index
                                anchors.fill: parent
                                anchors.topMargin: 8 + index * 2
                                anchors.bottomMargin: -8 - index * 2
                                anchors.leftMargin: -index * 2
                                anchors.rightMargin: -index * 2
                                radius: 14 + index * 2
                                color: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.35 / (index + 2))
                            }
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 14
                            opacity: getStarted.down ? 0.85 : 1
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0; color: Theme.current.primary }
                                GradientStop { position: 1; color: "#60A5FA" }
                            }
                            border.color: "white"
                            border.width: getStarted.visualFocus ? 2 : 0
                        }
                    }
                    contentItem: Item {
                        Label {
                            anchors.centerIn: parent
                            text: Strings.tr("welcomeGetStarted")
                            color: "white"
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                        }
                    }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }

                Item { implicitHeight: 16 }

                AuthLink {
                    objectName: "haveAccountButton"
                    Layout.alignment: Qt.AlignHCenter
                    label: Strings.tr("welcomeHaveAccount")
                    linkColor: Qt.rgba(1, 1, 1, 0.5)
                    pixelSize: 14
                    weight: Font.Normal
                    onClicked: Router.push("/login")
                }

                Item { implicitHeight: 8 }

                Label {
                    text: Strings.tr("welcomeSocialProof")
                    color: Qt.rgba(1, 1, 1, 0.35)
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            Item { implicitHeight: root.compact ? 12 : 20 }

            Label {
                objectName: "versionLabel"
                text: "v" + BuildInfo.version
                color: Qt.rgba(1, 1, 1, 0.2)
                font.pixelSize: 11
                font.letterSpacing: 0.5
                Layout.alignment: Qt.AlignHCenter
            }

            Item { implicitHeight: root.compact ? 8 : 16 }
        }
    }
}
