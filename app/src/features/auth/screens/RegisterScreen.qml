import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qorvane.App

// "/register": account creation with name, e-mail, password and its confirmation, an optional
// referral code and the acceptance of the terms, or Google instead. Once signed in, the router
// moves on. Unlike the sign-in screen it keeps an error already in the state when it opens.
Item {
    id: root
    objectName: "registerScreen"

    // Read through a `var`: Qt 6.4's compiled bindings fail ("Type error") on the state's
    // enumeration-typed status when it is read straight off the singleton.
    readonly property bool loading: Auth.state.loading
    readonly property bool signedIn: Auth.state.signedIn
    property bool submitted: false
    property bool passwordHidden: true
    property bool confirmationHidden: true
    property bool termsAccepted: false
    property bool referralOpen: false
    property real entrance
    // Room kept below the form while a snackbar floats at the window's bottom (a bar of at least
    // 48 px, 16 px off the edge), so it never covers the button that raised it.
    readonly property real snackbarRoom: SnackbarQueue.showing ? 88 : 0

    // Scrolls until the create button sits above the snackbar.
    function revealButton() {
        const bottom = createButton.mapToItem(flick.contentItem, 0, createButton.height).y
        const wanted = bottom + root.snackbarRoom - flick.height
        if (wanted > flick.contentY)
            flick.contentY = wanted
    }

    function submit() {
        // The confirmation's "done" still reaches here while a request runs; nothing more is sent.
        if (loading)
            return
        submitted = true
        if (nameField.errorText.length > 0 || emailField.errorText.length > 0
                || passwordField.errorText.length > 0 || confirmationField.errorText.length > 0)
            return
        if (!termsAccepted) {
            // The sign-in screens' fixed dark look: a grey bar.
            SnackbarQueue.show("Acepta los Términos de Servicio para continuar.", { background: "#3A3A4A" })
            // Qt 6.4's qmllint cannot see this one through (Qt.callLater, an id inside an inline part).
            // qmllint disable
            Qt.callLater(root.revealButton)
            // qmllint enable
            return
        }
        root.forceActiveFocus()
        Auth.clearError()
        // A code typed and then hidden by closing the section is still sent; blanks are not.
        Auth.signUp(nameField.text.trim(), emailField.text.trim(), passwordField.text,
                              referralField.text.trim())
    }

    // Signed in: the router's redirect alone decides where to (the onboarding on a first
    // sign-in, else home); a jump of our own would race it and skip the onboarding.

    NumberAnimation on entrance { from: 0; to: 1; duration: 700; easing.type: Easing.OutCubic }

    AuthBackground {
        anchors.fill: parent
        particleCount: 25
        particleSeed: 99
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        bottomMargin: root.snackbarRoom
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
            spacing: 20
            opacity: root.entrance
            transform: Translate { y: (1 - root.entrance) * column.height * 0.04 }

            RowLayout {
                spacing: 12
                Layout.fillWidth: true
                BackButton {
                    objectName: "registerBackButton"
                    onClicked: Router.pop()
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        text: "Crear cuenta"
                        color: "white"
                        font.pixelSize: 24
                        font.weight: Font.Bold
                    }
                    Label {
                        text: "Únete a Qorvane"
                        color: AuthPalette.secondaryText
                        font.pixelSize: 14
                    }
                }
            }

            AuthCard {
                SocialLoginButtons {
                    objectName: "registerGoogleButton"
                    busy: root.loading
                    actionEnabled: !root.loading
                    onClicked: Auth.signInWithGoogle()
                }

                AuthOrDivider {}

                AuthErrorBanner {
                    objectName: "registerErrorBanner"
                    visible: Auth.state.hasError
                    message: Auth.state.error
                }

                AuthTextField {
                    id: nameField
                    objectName: "registerNameField"
                    label: "Nombre completo"
                    hint: "Tu nombre"
                    iconName: "person"
                    errorText: root.submitted ? AuthValidators.registerName(text) : ""
                    onAccepted: emailField.focusField()
                }

                AuthTextField {
                    id: emailField
                    objectName: "registerEmailField"
                    label: "Email"
                    hint: "tu@email.com"
                    iconName: "mail"
                    emailKeyboard: true
                    errorText: root.submitted ? AuthValidators.registerEmail(text) : ""
                    onAccepted: passwordField.focusField()
                }

                ColumnLayout {
                    spacing: 10
                    Layout.fillWidth: true

                    AuthTextField {
                        id: passwordField
                        objectName: "registerPasswordField"
                        label: "Contraseña"
                        hint: "••••••••"
                        iconName: "lock"
                        obscure: root.passwordHidden
                        errorText: root.submitted ? AuthValidators.registerPassword(text) : ""
                        // Qt 6.4's qmllint does not see that this inline component only lives inside this file.
                        // qmllint disable unqualified
                        trailing: VisibilityToggle {
                            objectName: "registerPasswordToggle"
                            revealed: !root.passwordHidden
                            onClicked: root.passwordHidden = !root.passwordHidden
                        }
                        // qmllint enable unqualified
                        onAccepted: confirmationField.focusField()
                    }

                    PasswordStrengthIndicator {
                        objectName: "passwordStrength"
                        visible: passwordField.text.length > 0
                        level: AuthValidators.passwordStrength(passwordField.text)
                    }
                }

                AuthTextField {
                    id: confirmationField
                    objectName: "registerConfirmationField"
                    label: "Confirmar contraseña"
                    hint: "••••••••"
                    iconName: "lock"
                    obscure: root.confirmationHidden
                    errorText: root.submitted ? AuthValidators.registerConfirmation(text, passwordField.text) : ""
                    // Qt 6.4's qmllint does not see that this inline component only lives inside this file.
                    // qmllint disable unqualified
                    trailing: VisibilityToggle {
                        objectName: "registerConfirmationToggle"
                        revealed: !root.confirmationHidden
                        onClicked: root.confirmationHidden = !root.confirmationHidden
                    }
                    // qmllint enable unqualified
                    onAccepted: root.submit()
                }

                // The referral section: a line that opens and closes the optional code field.
                ColumnLayout {
                    spacing: 0
                    Layout.fillWidth: true

                    AbstractButton {
                        id: referralToggle
                        objectName: "referralToggle"
                        Layout.fillWidth: true
                        implicitHeight: 32
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: "¿Tienes código de referido?"
                        Accessible.onPressAction: if (referralToggle.enabled) referralToggle.clicked()
                        Keys.onReturnPressed: referralToggle.clicked()
                        onClicked: root.referralOpen = !root.referralOpen
                        background: Item {}
                        contentItem: RowLayout {
                            spacing: 6
                            AuthIcon {
                                name: "chevronRight"
                                size: 18
                                color: AuthPalette.accent
                                rotation: root.referralOpen ? 90 : 0
                                Behavior on rotation { NumberAnimation { duration: 300 } }
                            }
                            Label {
                                text: "¿Tienes código de referido?"
                                color: AuthPalette.accent
                                font.pixelSize: 14
                                font.weight: Font.Medium
                                font.underline: referralToggle.visualFocus
                                Layout.fillWidth: true
                            }
                        }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }

                    Item {
                        id: referralReveal
                        Layout.fillWidth: true
                        // Closing hides the field but keeps its text.
                        property real openness: root.referralOpen ? 1 : 0
                        Behavior on openness { NumberAnimation { duration: 300; easing.type: Easing.InOutCubic } }
                        implicitHeight: (referralField.implicitHeight + 10) * openness
                        clip: true
                        visible: openness > 0

                        AuthTextField {
                            id: referralField
                            objectName: "registerReferralField"
                            y: 10
                            width: parent.width
                            opacity: referralReveal.openness
                            label: "Código de referido"
                            hint: "AMIGO2024"
                            iconName: "gift"
                            onAccepted: passwordField.focusField()
                        }
                    }
                }

                // Terms: a tick box and a sentence with two links.
                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true

                    CheckBox {
                        id: termsBox
                        objectName: "termsCheckBox"
                        checked: root.termsAccepted
                        onToggled: root.termsAccepted = checked
                        Accessible.name: "Acepto los Términos de Servicio y la Política de Privacidad"
                        Layout.alignment: Qt.AlignTop
                        indicator: Rectangle {
                            implicitWidth: 22
                            implicitHeight: 22
                            x: termsBox.leftPadding
                            y: (termsBox.height - height) / 2
                            radius: 6
                            color: termsBox.checked ? AuthPalette.accent : "transparent"
                            border.color: termsBox.checked ? AuthPalette.accent
                                        : (termsBox.visualFocus ? "white" : AuthPalette.border)
                            border.width: 1.5
                            AuthIcon {
                                anchors.centerIn: parent
                                visible: termsBox.checked
                                name: "check"
                                size: 16
                                strokeWidth: 2.5
                                color: "white"
                            }
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            text: "Acepto los "
                            color: AuthPalette.secondaryText
                            font.pixelSize: 13
                            height: 24
                            verticalAlignment: Text.AlignVCenter
                        }
                        AuthLink {
                            objectName: "termsLink"
                            label: "Términos de Servicio"
                            pixelSize: 13
                            onClicked: AuthLinks.openTerms()
                        }
                        Label {
                            text: " y la "
                            color: AuthPalette.secondaryText
                            font.pixelSize: 13
                            height: 24
                            verticalAlignment: Text.AlignVCenter
                        }
                        AuthLink {
                            objectName: "privacyLink"
                            label: "Política de Privacidad"
                            pixelSize: 13
                            onClicked: AuthLinks.openPrivacy()
                        }
                    }
                }

                AuthGradientButton {
                    id: createButton
                    objectName: "registerButton"
                    Layout.fillWidth: true
                    label: Strings.tr("createAccount")
                    busy: root.loading
                    actionEnabled: !root.loading
                    onClicked: root.submit()
                }

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 0
                    Label {
                        text: Strings.tr("haveAccount") + " "
                        color: AuthPalette.secondaryText
                        font.pixelSize: 14
                    }
                    AuthLink {
                        objectName: "registerLoginLink"
                        label: Strings.tr("login")
                        onClicked: Router.pop()
                    }
                }
            }
        }
    }
}
