import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qorvane.App

// "/login": sign-in with e-mail and password or with Google, with links to the recovery and
// sign-up screens. Once signed in, the router moves on.
Item {
    id: root
    objectName: "loginScreen"

    readonly property bool compact: height < 750
    // Read through a `var`: Qt 6.4's compiled bindings fail ("Type error") on the state's
    // enumeration-typed status when it is read straight off the singleton.
    readonly property bool loading: Auth.state.loading
    readonly property bool signedIn: Auth.state.signedIn
    // Set by the first submit and never cleared: messages appear only after it.
    property bool submitted: false
    property bool obscure: true
    property real entrance

    function submit() {
        // The keyboard's "done" still reaches here while a sign-in runs; the busy button already
        // refuses, and a second overlapping sign-in must not start.
        if (loading)
            return
        submitted = true
        if (emailField.errorText.length > 0 || passwordField.errorText.length > 0)
            return
        root.forceActiveFocus()
        Auth.clearError()
        Auth.signIn(emailField.text.trim(), passwordField.text)
    }

    // Qt 6.4's qmllint takes Qt.callLater for a plain value.
    // qmllint disable
    Component.onCompleted: Qt.callLater(Auth.clearError)
    // qmllint enable

    // Signed in: the router's redirect alone decides where to (the onboarding on a first
    // sign-in, else home); a jump of our own would race it and skip the onboarding.

    NumberAnimation on entrance { from: 0; to: 1; duration: 800; easing.type: Easing.OutCubic }

    AuthBackground {
        objectName: "loginBackground"
        anchors.fill: parent
        particleCount: 30
        particleSeed: 42
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // A tap that no control takes removes the keyboard focus.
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
            spacing: root.compact ? 20 : 28
            opacity: root.entrance
            transform: Translate { y: (1 - root.entrance) * column.height * 0.04 }

            QorvaneLogoHeader {
                objectName: "loginLogo"
                Layout.alignment: Qt.AlignHCenter
                size: root.compact ? 52 : 72
                showTexts: !root.compact
            }

            AuthCard {
                spacing: root.compact ? 14 : 16

                ColumnLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    // Full width and centred text: a label only aligned in the layout is placed
                    // within the column its widest sibling sets, off the card's centre.
                    Label {
                        objectName: "loginHeading"
                        text: "Bienvenido"
                        color: "white"
                        font.pixelSize: root.compact ? 22 : 26
                        font.weight: Font.Bold
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "loginSubheading"
                        text: "Inicia sesión en Qorvane"
                        color: AuthPalette.secondaryText
                        font.pixelSize: root.compact ? 13 : 14
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                    }
                }

                SocialLoginButtons {
                    objectName: "loginGoogleButton"
                    busy: root.loading
                    actionEnabled: !root.loading
                    onClicked: Auth.signInWithGoogle()
                }

                AuthOrDivider {}

                AuthErrorBanner {
                    objectName: "loginErrorBanner"
                    visible: Auth.state.hasError
                    message: Auth.state.error
                }

                AuthTextField {
                    id: emailField
                    objectName: "loginEmailField"
                    label: "Email"
                    hint: "tu@email.com"
                    iconName: "mail"
                    emailKeyboard: true
                    errorText: root.submitted ? AuthValidators.loginEmail(text) : ""
                    onAccepted: passwordField.focusField()
                }

                AuthTextField {
                    id: passwordField
                    objectName: "loginPasswordField"
                    label: "Contraseña"
                    hint: "••••••••"
                    iconName: "lock"
                    obscure: root.obscure
                    errorText: root.submitted ? AuthValidators.loginPassword(text) : ""
                    // Qt 6.4's qmllint does not see that this inline component only lives inside this file.
                    // qmllint disable unqualified
                    trailing: VisibilityToggle {
                        objectName: "loginPasswordToggle"
                        revealed: !root.obscure
                        onClicked: root.obscure = !root.obscure
                    }
                    // qmllint enable unqualified
                    onAccepted: root.submit()
                }

                AuthLink {
                    objectName: "forgotPasswordLink"
                    label: "¿Olvidaste tu contraseña?"
                    pixelSize: 13
                    Layout.alignment: Qt.AlignRight
                    onClicked: Router.push("/forgot-password")
                }

                AuthGradientButton {
                    objectName: "loginButton"
                    Layout.fillWidth: true
                    label: "Iniciar sesión"
                    busy: root.loading
                    actionEnabled: !root.loading
                    onClicked: root.submit()
                }

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 0
                    Label {
                        text: "¿No tienes cuenta? "
                        color: AuthPalette.secondaryText
                        font.pixelSize: 14
                    }
                    AuthLink {
                        objectName: "registerLink"
                        label: "Crear cuenta"
                        onClicked: Router.push("/register")
                    }
                }
            }
        }
    }
}
