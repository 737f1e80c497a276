import QtQuick
import Qorvane.App

// The advanced part of the settings tab: connection, network, privacy, advanced, security and
// about. Every switch gives a selection haptic and calls its setter without waiting (`toggled`
// wraps a setter so). Engine refusals come back through the settings record itself.
Column {
    id: root
    property var settings
    property string version
    property var toggled

    SettingsSection {
        title: Strings.tr("settingsConnection")
        iconName: "wifi"
        SettingsTile {
            objectName: "killSwitchRow"
            iconName: "security"
            iconColor: "#FF4444"
            title: Strings.tr("protectionAntiLeak")
            subtitle: Strings.tr("killSwitchDesc")
            type: SettingsTile.Toggle
            switchValue: root.settings.killSwitch
            // Qt 6.4's qmllint cannot see this one through (outer id in an inline component, or a function held in a property).
            // qmllint disable
            switchAction: root.toggled((v) => SettingsNotifier.setKillSwitchFromView(v))
            // qmllint enable
            tapAction: () => Router.push("/settings/kill-switch")
            feedback: Strings.tr(root.settings.killSwitch ? "feedbackKillSwitchOn" : "feedbackKillSwitchOff")
            feedbackPositive: root.settings.killSwitch
        }
        SettingsTile {
            objectName: "autoConnectRow"
            iconName: "play_circle"
            title: Strings.tr("autoConnect")
            subtitle: Strings.tr("autoConnectDesc")
            type: SettingsTile.Toggle
            switchValue: root.settings.autoConnect
            // Qt 6.4's qmllint cannot see this one through (outer id in an inline component, or a function held in a property).
            // qmllint disable
            switchAction: root.toggled((v) => SettingsNotifier.setAutoConnectFromView(v))
            // qmllint enable
            feedback: Strings.tr(root.settings.autoConnect ? "feedbackAutoConnectOn" : "feedbackAutoConnectOff")
            feedbackPositive: root.settings.autoConnect
        }
        SettingsTile {
            objectName: "protocolRow"
            iconName: "swap_horiz"
            iconColor: "#8B5CF6"
            title: Strings.tr("protocol")
            subtitle: {
                const key = SettingsLabels.protocolFeedbackKey(root.settings.protocol)
                return key.length > 0 ? Strings.tr(key) : root.settings.protocol
            }
            badge: SettingsLabels.protocolRecommended(root.settings.protocol) ? Strings.tr("recommended2") : ""
            tapAction: () => Router.push("/settings/protocol")
        }
    }

    SettingsSection {
        title: Strings.tr("settingsNetwork")
        iconName: "public"
        SettingsTile {
            objectName: "dnsRow"
            iconName: "dns"
            iconColor: "#00BFA5"
            title: Strings.tr("dns")
            subtitle: Strings.tr(SettingsLabels.dnsFeedbackKey(root.settings.dnsServer))
            badge: SettingsLabels.dnsRecommended(root.settings.dnsServer) ? Strings.tr("recommended2") : ""
            tapAction: () => Router.push("/settings/dns")
        }
        SettingsTile {
            objectName: "splitTunnelRow"
            iconName: "call_split"
            title: Strings.tr("chooseApps")
            subtitle: Strings.tr("splitTunnelDesc")
            tapAction: () => Router.push("/settings/split-tunnel")
        }
        SettingsTile {
            objectName: "trustedNetworksRow"
            iconName: "wifi_lock"
            iconColor: "#00E676"
            title: Strings.tr("trustedNetworks")
            subtitle: Strings.tr("trustedNetworksDesc")
            tapAction: () => Router.push("/settings/trusted-networks")
        }
    }

    SettingsSection {
        title: Strings.tr("privacy")
        iconName: "shield"
        SettingsTile {
            objectName: "blockAdsRow"
            iconName: "block"
            iconColor: "#FF9800"
            title: Strings.tr("blockAds")
            subtitle: Strings.tr("blockAdsDesc")
            type: SettingsTile.Toggle
            switchValue: root.settings.blockAds
            // Qt 6.4's qmllint cannot see this one through (outer id in an inline component, or a function held in a property).
            // qmllint disable
            switchAction: root.toggled((v) => SettingsNotifier.setBlockAdsFromView(v))
            // qmllint enable
        }
        SettingsTile {
            objectName: "blockTrackersRow"
            iconName: "visibility_off"
            iconColor: "#FF9800"
            title: Strings.tr("blockTrackers")
            subtitle: Strings.tr("blockTrackersDesc")
            type: SettingsTile.Toggle
            switchValue: root.settings.blockTrackers
            // Qt 6.4's qmllint cannot see this one through (outer id in an inline component, or a function held in a property).
            // qmllint disable
            switchAction: root.toggled((v) => SettingsNotifier.setBlockTrackersFromView(v))
            // qmllint enable
        }
        SettingsTile {
            objectName: "blockMalwareRow"
            iconName: "coronavirus"
            iconColor: "#FF4444"
            title: Strings.tr("blockMalware")
            subtitle: Strings.tr("blockMalwareDesc")
            type: SettingsTile.Toggle
            switchValue: root.settings.blockMalware
            // Qt 6.4's qmllint cannot see this one through (outer id in an inline component, or a function held in a property).
            // qmllint disable
            switchAction: root.toggled((v) => SettingsNotifier.setBlockMalwareFromView(v))
            // qmllint enable
        }
        SettingsTile {
            objectName: "biometricRow"
            visible: BiometricService.available
            readonly property bool face: BiometricService.displayType === BiometricDisplayType.Face
            iconName: face ? "face" : "fingerprint"
            iconColor: "#00BFA5"
            title: Strings.tr("biometricLock")
            subtitle: Strings.tr(face ? "biometricFaceDesc" : "biometricFingerprintDesc")
            type: SettingsTile.Toggle
            switchValue: BiometricService.enabled
            // The switch moves only when the service stored the new value.
            // Qt 6.4's qmllint cannot see this one through (outer id in an inline component, or a function held in a property).
            // qmllint disable
            switchAction: root.toggled((v) => BiometricService.setEnabledFromView(v))
            // qmllint enable
        }
    }

    SettingsSection {
        title: Strings.tr("settingsAdvanced")
        iconName: "tune"
        SettingsTile {
            objectName: "ipRotationRow"
            iconName: "autorenew"
            title: Strings.tr("ipRotation")
            subtitle: Strings.tr("ipRotationDesc")
            type: SettingsTile.Toggle
            switchValue: root.settings.ipRotation
            // Qt 6.4's qmllint cannot see this one through (outer id in an inline component, or a function held in a property).
            // qmllint disable
            switchAction: root.toggled((v) => SettingsNotifier.setIpRotationFromView(v))
            // qmllint enable
            feedback: Strings.tr(root.settings.ipRotation ? "feedbackIpRotationOn" : "feedbackIpRotationOff")
            feedbackPositive: root.settings.ipRotation
        }
        IpRotationIntervalTile {
            objectName: "intervalRow"
            width: parent.width
            visible: root.settings.ipRotation
            current: root.settings.ipRotationInterval
            onChosen: (value) => {
                Haptics.selection()
                SettingsNotifier.setIpRotationIntervalFromView(value)
            }
        }
        SettingsTile {
            objectName: "speedGraphRow"
            iconName: "show_chart"
            title: Strings.tr("showSpeedGraph")
            subtitle: Strings.tr("showSpeedGraphDesc")
            type: SettingsTile.Toggle
            switchValue: root.settings.showSpeedGraph
            // Qt 6.4's qmllint cannot see this one through (outer id in an inline component, or a function held in a property).
            // qmllint disable
            switchAction: root.toggled((v) => SettingsNotifier.setShowSpeedGraphFromView(v))
            // qmllint enable
        }
        SettingsTile {
            objectName: "autoReconnectRow"
            iconName: "sync"
            title: Strings.tr("autoReconnect")
            subtitle: Strings.tr("autoReconnectDesc")
            type: SettingsTile.Toggle
            switchValue: root.settings.autoReconnect
            // Qt 6.4's qmllint cannot see this one through (outer id in an inline component, or a function held in a property).
            // qmllint disable
            switchAction: root.toggled((v) => SettingsNotifier.setAutoReconnectFromView(v))
            // qmllint enable
        }
        SettingsTile {
            objectName: "startOnBootRow"
            iconName: "power_settings_new"
            title: Strings.tr("startOnBoot")
            subtitle: Strings.tr("startOnBootDesc")
            type: SettingsTile.Toggle
            switchValue: root.settings.startOnBoot
            // Qt 6.4's qmllint cannot see this one through (outer id in an inline component, or a function held in a property).
            // qmllint disable
            switchAction: root.toggled((v) => SettingsNotifier.setStartOnBootFromView(v))
            // qmllint enable
        }
        SettingsTile {
            objectName: "exportConfigRow"
            iconName: "file_download"
            iconColor: "#00BFA5"
            title: Strings.tr("exportConfigJson")
            subtitle: Strings.tr("exportConfigJsonDesc")
            tapAction: () => SettingsActions.exportConfig()
        }
        SettingsTile {
            objectName: "debugLogsRow"
            iconName: "bug_report"
            iconColor: "#FF9800"
            title: Strings.tr("debugLogs")
            subtitle: Strings.tr("debugLogsDesc")
            tapAction: () => Router.push("/settings/debug-logs")
        }
        SettingsTile {
            objectName: "notificationPrefsRow"
            iconName: "notifications"
            title: Strings.tr("notificationPrefs")
            tapAction: () => Router.push("/settings/notifications")
        }
    }

    SettingsSection {
        title: Strings.tr("security")
        iconName: "lock"
        SettingsTile {
            objectName: "leakTestRow"
            iconName: "water_drop"
            iconColor: "#00E676"
            title: Strings.tr("leakTest")
            subtitle: Strings.tr("leakTestDesc")
            tapAction: () => Router.push("/diagnostics/leak-test")
        }
        SettingsTile {
            objectName: "diagnosticsRow"
            iconName: "troubleshoot"
            title: Strings.tr("diagnostics")
            tapAction: () => Router.push("/diagnostics")
        }
        SettingsTile {
            objectName: "speedTestRow"
            iconName: "speed"
            iconColor: "#8B5CF6"
            title: Strings.tr("speedTest")
            subtitle: Strings.tr("speedTestDesc")
            tapAction: () => Router.push("/diagnostics")
        }
    }

    SettingsSection {
        title: Strings.tr("about")
        iconName: "info"
        SettingsTile {
            objectName: "versionRow"
            iconName: "info_outline"
            iconColor: Theme.textSecondary
            title: Strings.tr("version")
            subtitle: root.version.length > 0 ? root.version : Strings.tr("versionLoading")
            type: SettingsTile.Plain
        }
        SettingsTile {
            objectName: "whatsNewRow"
            iconName: "new_releases"
            title: Strings.tr("whatsNew")
            subtitle: Strings.tr("changelogDesc")
            tapAction: () => Router.push("/settings/changelog")
        }
        SettingsTile {
            objectName: "sendFeedbackRow"
            iconName: "rate_review"
            title: Strings.tr("sendFeedback")
            subtitle: Strings.tr("sendFeedbackDesc")
            tapAction: () => SettingsActions.sendFeedback()
        }
        SettingsTile {
            objectName: "rateAppRow"
            iconName: "star"
            iconColor: "#F59E0B"
            title: Strings.tr("rateApp")
            subtitle: Strings.tr("rateAppDesc")
            tapAction: () => SettingsActions.openSitePage("/rate")
        }
        SettingsTile {
            objectName: "privacyPolicyRow"
            iconName: "privacy_tip"
            title: Strings.tr("privacyPolicy")
            tapAction: () => SettingsActions.openSitePage("/privacy")
        }
        SettingsTile {
            objectName: "termsRow"
            iconName: "gavel"
            title: Strings.tr("termsOfService")
            tapAction: () => SettingsActions.openSitePage("/terms")
        }
        SettingsTile {
            objectName: "licensesRow"
            iconName: "description"
            title: Strings.tr("thirdPartyLicenses")
            tapAction: () => licenses.open()
        }
    }

    LicensesSheet {
        id: licenses
        version: root.version
    }
}
