import QtQuick
import Qorvane.App

// "/settings/notifications": the four notification switches, each stored at once.
SettingsScrollPage {
    id: root
    objectName: "notificationSettingsScreen"
    title: "Notificaciones"
    inset: 0
    spacing: 4

    function toggle(which) {
        return function (value) {
            Haptics.selection()
            NotificationPrefsNotifier.setFromView(which, value)
        }
    }

    Item {
        width: parent.width
        height: info.height + 24
        SettingsInfoBox {
            id: info
            x: 16
            y: 16
            width: parent.width - 32
            iconName: "notifications"
            text: "Elige que notificaciones quieres recibir. Puedes cambiarlas en cualquier momento."
        }
    }
    SettingsTile {
        objectName: "insecureWifiRow"
        type: SettingsTile.Toggle
        iconName: "wifi_off"
        iconColor: "#FF9800"
        title: "WiFi insegura"
        subtitle: "Alerta cuando te conectas a una red WiFi sin contrasena o con seguridad debil."
        switchValue: NotificationPrefsNotifier.insecureWifi
        switchAction: root.toggle(NotificationPrefsNotifier.InsecureWifi)
    }
    SettingsTile {
        objectName: "trafficAlertsRow"
        type: SettingsTile.Toggle
        iconName: "data_usage"
        iconColor: "#3B82F6"
        title: "Alertas de trafico"
        subtitle: "Aviso cuando alcanzas el 80%, 90% y 100% de tu limite de datos."
        switchValue: NotificationPrefsNotifier.trafficAlerts
        switchAction: root.toggle(NotificationPrefsNotifier.TrafficAlerts)
    }
    SettingsTile {
        objectName: "serverMaintenanceRow"
        type: SettingsTile.Toggle
        iconName: "build_circle"
        iconColor: "#8B5CF6"
        title: "Mantenimiento de servidores"
        subtitle: "Informacion sobre mantenimientos programados y cambios en los servidores."
        switchValue: NotificationPrefsNotifier.serverMaintenance
        switchAction: root.toggle(NotificationPrefsNotifier.ServerMaintenance)
    }
    SettingsTile {
        objectName: "appUpdatesRow"
        type: SettingsTile.Toggle
        iconName: "system_update"
        iconColor: "#00E676"
        title: "Actualizaciones de la app"
        subtitle: "Notificacion cuando hay una nueva version de Qorvane disponible."
        switchValue: NotificationPrefsNotifier.appUpdates
        switchAction: root.toggle(NotificationPrefsNotifier.AppUpdates)
    }
}
