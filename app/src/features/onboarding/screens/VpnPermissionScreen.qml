import QtQuick
import Qorvane.App

// "/onboarding/vpn-permission": the first onboarding step, asking for the right to create the
// tunnel. Its result is recorded and the battery step follows either way; "Mas tarde" skips.
Item {
    id: root
    objectName: "vpnPermissionScreen"

    Component.onCompleted: PermissionSteps.openVpnStep()
    Component.onDestruction: PermissionSteps.closeVpnStep()

    PermissionStepLayout {
        anchors.fill: parent
        focus: true
        step: "vpn"
        objectPrefix: "vpnStep"
        startColor: "#6D28D9"
        endColor: "#8B5CF6"
        badgeGlowOpacity: 0.4
        buttonShadowOpacity: 0.35
        title: "Proteccion Activada"
        explanation: "Qorvane necesita crear un tunel seguro para proteger tu conexion. Tus datos nunca salen sin proteccion."
        buttonLabel: "Activar Proteccion"
        buttonIcon: "shield"
        busyLabel: "Activando..."
        secondaryLabel: "Mas tarde"
        busy: PermissionSteps.vpnBusy
        onMainClicked: PermissionSteps.activateVpn()
        onSecondaryClicked: PermissionSteps.skipVpn()

        badge: QorIcon { anchors.centerIn: parent; name: "shield"; size: 70; color: "white" }
    }
}
