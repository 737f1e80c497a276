import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qorvane.App

// "/forgot-password": asks for a reset link for an address, then shows a confirmation or an
// error. It keeps its own busy and error state (PasswordRecovery) and leaves the sign-in state alone.
Item {
    id: root
    objectName: "forgotPasswordScreen"

    property bool submitted: false
    property real entrance
    // The confirmation's entrance: an elastic scale and a fade over its first 40 %.
    property real successScale: 0
    property real successFade: 0

    function submit() {
        if (recovery.busy)
            return
        submitted = true
        if (emailField.errorText.length > 0)
            return
        root.forceActiveFocus()
        recovery.submit(emailField.text)
    }

    function resend() {
        submitted = false
        recovery.backToForm()
        successAnimation.stop()
        successScale = 0
        successFade = 0
        entranceAnimation.restart()
    }

    PasswordRecovery {
        id: recovery
        onSentChanged: if (sent) successAnimation.restart()
    }

    NumberAnimation on entrance {
        id: entranceAnimation
        from: 0
        to: 1
        duration: 700
        easing.type: Easing.OutCubic
    }
    ParallelAnimation {
        id: successAnimation
        NumberAnimation {
            target: root
            property: "successScale"
            from: 0
            to: 1
            duration: 600
            easing.type: Easing.OutElastic
            easing.amplitude: 1
            easing.period: 0.4
        }
        NumberAnimation {
            target: root
            property: "successFade"
            from: 0
            to: 1
            duration: 240
            easing.type: Easing.InCubic
        }
    }

    AuthBackground {
        anchors.fill: parent
        particleCount: 20
        particleSeed: 77
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        MouseArea {
            width: flick.contentWidth
            height: flick.contentHeight
            onClicked: root.forceActiveFocus()
        }

        ColumnLayout {
            id: column
            x: (flick.width - width) / 2
            y: Math.max(24, (flick.contentHeight - implicitHeight) / 2)
            width: Math.min(420, flick.width - 2 * (flick.width > 600 ? 0 : 24))
            spacing: 16
            opacity: root.entrance
            transform: Translate { y: (1 - root.entrance) * column.height * 0.04 }

            // The form.
            BackButton {
                objectName: "forgotBackButton"
                visible: !recovery.sent
                onClicked: Router.pop()
            }

            AuthCard {
                objectName: "forgotFormCard"
                visible: !recovery.sent

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 56
                    implicitHeight: 56
                    radius: 16
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: AuthPalette.accent }
                        GradientStop { position: 1; color: "#00D4FF" }
                    }
                    AuthIcon {
                        anchors.centerIn: parent
                        name: "lockReset"
                        size: 28
                        color: "white"
                    }
                }

                Label {
                    text: Strings.tr("resetPassword")
                    color: "white"
                    font.pixelSize: 24
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: Strings.tr("resetPasswordDesc")
                    color: AuthPalette.secondaryText
                    font.pixelSize: 14
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                AuthErrorBanner {
                    objectName: "forgotErrorBanner"
                    visible: recovery.errorKey.length > 0
                    message: recovery.errorKey.length > 0 ? Strings.tr(recovery.errorKey) : ""
                }

                AuthTextField {
                    id: emailField
                    objectName: "forgotEmailField"
                    label: Strings.tr("email")
                    hint: "tu@email.com"
                    iconName: "mail"
                    emailKeyboard: true
                    errorText: {
                        const key = root.submitted ? AuthValidators.recoveryEmailKey(text) : ""
                        return key.length > 0 ? Strings.tr(key) : ""
                    }
                    onAccepted: root.submit()
                }

                AuthGradientButton {
                    objectName: "sendLinkButton"
                    Layout.fillWidth: true
                    label: Strings.tr("sendLink")
                    busy: recovery.busy
                    actionEnabled: !recovery.busy
                    onClicked: root.submit()
                }

                AuthLink {
                    objectName: "forgotBackToLoginLink"
                    Layout.alignment: Qt.AlignHCenter
                    iconName: "arrowBack"
                    label: Strings.tr("backToLogin")
                    onClicked: Router.pop()
                }
            }

            // The confirmation.
            AuthCard {
                objectName: "forgotSuccessCard"
                visible: recovery.sent
                scale: 0.5 + 0.5 * root.successScale
                opacity: root.successFade

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 80
                    implicitHeight: 80
                    radius: 40
                    color: AuthPalette.success
                    AuthIcon {
                        anchors.centerIn: parent
                        name: "mailRead"
                        size: 38
                        color: "white"
                    }
                }
                Label {
                    text: Strings.tr("checkYourEmail")
                    color: "white"
                    font.pixelSize: 24
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "sentToText"
                    text: Strings.tr("resetEmailSent") + "\n" + recovery.sentAddress
                    textFormat: Text.PlainText
                    color: AuthPalette.secondaryText
                    font.pixelSize: 14
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: Strings.tr("linkExpires15min")
                    color: AuthPalette.secondaryText
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Button {
                    id: backToLogin
                    objectName: "successBackToLoginButton"
                    Layout.fillWidth: true
                    implicitHeight: 52
                    Accessible.name: Strings.tr("backToLogin")
                    Accessible.onPressAction: if (backToLogin.enabled) backToLogin.clicked()
                    onClicked: Router.go("/login")
                    background: Rectangle {
                        radius: 12
                        color: backToLogin.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
                        border.color: backToLogin.visualFocus ? "white" : AuthPalette.accent
                        border.width: 1.5
                    }
                    contentItem: Item {
                        Row {
                            anchors.centerIn: parent
                            spacing: 8
                            AuthIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "arrowBack"
                                size: 18
                                color: "white"
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: Strings.tr("backToLogin")
                                color: "white"
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
                AuthLink {
                    objectName: "resendLink"
                    Layout.alignment: Qt.AlignHCenter
                    label: Strings.tr("resendEmail")
                    onClicked: root.resend()
                }
            }
        }
    }
}
