import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qorvane.App

// "/trial", the quick sign-up: an account from an e-mail address alone. The password is made up
// and held by TrialSignUp (C++); it never reaches this view.
Item {
    id: root
    objectName: "trialRegisterScreen"

    // Read through a `var`: Qt 6.4's compiled bindings fail ("Type error") on the state's
    // enumeration-typed status when it is read straight off the singleton.
    readonly property bool loading: Auth.state.loading
    readonly property bool signedIn: Auth.state.signedIn
    property bool submitted: false
    property real entrance

    function submit() {
        // Both the busy button and the field's "done" land here; while a request runs nothing
        // more is sent (a second sign-up would come with another password).
        if (loading)
            return
        submitted = true
        if (emailField.errorText.length > 0)
            return
        root.forceActiveFocus()
        trial.submit(emailField.text)
    }

    TrialSignUp { id: trial }

    // Qt 6.4's qmllint takes Qt.callLater for a plain value.
    // qmllint disable
    Component.onCompleted: Qt.callLater(Auth.clearError)
    // qmllint enable

    // Signed in: the router's redirect alone decides where to (the onboarding on a first
    // sign-in, else home); a jump of our own would race it and skip the onboarding.

    NumberAnimation on entrance { from: 0; to: 1; duration: 500; easing.type: Easing.OutCubic }

    Rectangle {
        anchors.fill: parent
        color: AuthPalette.background
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.forceActiveFocus()
    }

    Item {
        id: frame
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(420 + 48, parent.width)
        height: parent.height
        opacity: root.entrance
        transform: Translate { y: (1 - root.entrance) * frame.height * 0.04 }

        BackButton {
            objectName: "trialBackButton"
            x: 12
            y: 12
            onClicked: Router.pop()
        }

        Flickable {
            id: flick
            anchors.fill: parent
            anchors.topMargin: 64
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
                x: 24
                y: Math.max(0, (flick.contentHeight - implicitHeight) / 2 - 32)
                width: flick.width - 48
                spacing: 20

                QorvaneLogoHeader {
                    Layout.alignment: Qt.AlignHCenter
                    size: 60
                    showTexts: false
                }

                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Label {
                        text: "Empieza en segundos"
                        color: "white"
                        font.pixelSize: 26
                        font.weight: Font.Bold
                        font.letterSpacing: -0.3
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        text: "Solo necesitas tu email. Creamos tu cuenta y entras al momento."
                        color: "#AAAAAC"
                        font.pixelSize: 14
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }

                AuthErrorBanner {
                    objectName: "trialErrorBanner"
                    visible: root.submitted && Auth.state.hasError
                    message: Auth.state.error
                }

                AuthTextField {
                    id: emailField
                    objectName: "trialEmailField"
                    label: "Email"
                    hint: "tu@email.com"
                    iconName: "mail"
                    emailKeyboard: true
                    errorText: root.submitted ? AuthValidators.trialEmail(text) : ""
                    onAccepted: root.submit()
                }

                AuthGradientButton {
                    objectName: "trialSubmitButton"
                    Layout.fillWidth: true
                    label: "Crear cuenta gratis"
                    busy: root.loading
                    actionEnabled: !root.loading
                    onClicked: root.submit()
                }

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 10
                    TrustChip { emoji: "🔒"; label: "Encriptado" }
                    TrustChip { emoji: "⚡"; label: "Rápido" }
                    TrustChip { emoji: "🚫"; label: "Sin anuncios" }
                }

                Flow {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: column.width
                    Layout.preferredWidth: termsText.implicitWidth + termsLink.implicitWidth
                    spacing: 0
                    Label {
                        id: termsText
                        text: "Al continuar aceptas los "
                        color: "#AAAAAC"
                        font.pixelSize: 12
                        height: 24
                        verticalAlignment: Text.AlignVCenter
                    }
                    AuthLink {
                        id: termsLink
                        objectName: "trialTermsLink"
                        label: "términos de uso"
                        linkColor: Theme.current.primary
                        pixelSize: 12
                        weight: Font.Medium
                        onClicked: AuthLinks.openTerms()
                    }
                }
            }
        }
    }
}
