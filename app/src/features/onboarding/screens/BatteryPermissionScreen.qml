import QtQuick
import Qorvane.App

// "/onboarding/battery-permission": asks to keep the tunnel alive when the system saves battery.
// Nothing on this desktop cuts a tunnel to save battery, so right after its first frame it passes
// on to the auto-connect step by itself, recording nothing.
Item {
    id: root
    objectName: "batteryPermissionScreen"

    // Qt 6.4's qmllint takes Qt.callLater for a property.
    // qmllint disable
    Component.onCompleted: Qt.callLater(PermissionSteps.openBatteryStep)
    // qmllint enable
    Component.onDestruction: PermissionSteps.closeBatteryStep()

    PermissionStepLayout {
        anchors.fill: parent
        focus: true
        step: "battery"
        objectPrefix: "batteryStep"
        startColor: "#00B865"
        endColor: "#00E676"
        badgeGlowOpacity: 0.35
        buttonShadowOpacity: 0.3
        title: "Mantener VPN Activo"
        explanation: "Sin esta configuracion, Android puede desconectar tu VPN cuando la pantalla se apaga."
        buttonLabel: "Mantener Activo"
        buttonIcon: "battery_charging_full"
        busyLabel: "Configurando..."
        secondaryLabel: "Omitir"
        busy: PermissionSteps.batteryBusy
        onMainClicked: PermissionSteps.keepBatteryActive()
        onSecondaryClicked: PermissionSteps.skipBattery()

        badge: Item {
            anchors.fill: parent
            QorIcon { anchors.centerIn: parent; name: "battery_charging_full"; size: 60; color: "white" }
            QorIcon {
                x: parent.width / 2 + 8
                y: parent.height / 2 + 8
                name: "schedule"
                size: 28
                color: "white"
                opacity: 0.7
            }
        }
    }
}
