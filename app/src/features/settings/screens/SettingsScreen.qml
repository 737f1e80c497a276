import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/settings": the settings tab. A short simple part (general, account, help), then a banner that
// shows or hides the advanced block with every other setting and the ways to the detail screens.
// Values come from SettingsNotifier and SettingsModeNotifier; theme and language are the app's own
// (ThemeModeNotifier, LocaleNotifier); the lock row shows only where biometrics are available.
Item {
    id: root
    objectName: "settingsScreen"

    readonly property var settings: SettingsNotifier.state
    readonly property bool advanced: SettingsModeNotifier.advanced
    readonly property string version: BuildInfo.version

    Component.onCompleted: BiometricService.refresh()

    Connections {
        target: SettingsNotifier
        function onKillSwitchRefused() {
            SnackbarQueue.show(Strings.tr("killSwitchRefused"))
        }
    }

    function toggled(setter) {
        return function (value) {
            Haptics.selection()
            setter(value)
        }
    }
    function openSite(path) {
        SettingsActions.openSitePage(path)
    }
    // Keyboard users see the row they tabbed to: the list scrolls it into view.
    function revealFocus() {
        const item = root.Window.activeFocusItem
        let up = item
        while (up && up !== list)
            up = up.parent
        if (!up)
            return
        const top = item.mapToItem(list, 0, 0).y
        if (top < scroll.contentY + 8)
            scroll.contentY = Math.max(0, top - 16)
        else if (top + item.height > scroll.contentY + scroll.height - 8)
            scroll.contentY = Math.min(list.height - scroll.height, top + item.height - scroll.height + 16)
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() { root.revealFocus() }
    }

    Flickable {
        id: scroll
        objectName: "settingsList"
        anchors.fill: parent
        contentWidth: width
        contentHeight: list.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: list
            width: scroll.width
            bottomPadding: 40

            Text {
                x: 20
                topPadding: 20
                text: Strings.tr("settings")
                font.family: Theme.fontFamily
                font.pixelSize: 26
                font.bold: true
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            SettingsSection {
                title: Strings.tr("general")
                iconName: "settings"
                SettingsTile {
                    objectName: "languageRow"
                    iconName: "language"
                    title: Strings.tr("language")
                    // The language in use, not the settings' separate record of it.
                    subtitle: SettingsLabels.languageLabel(LocaleNotifier.language)
                    tapAction: () => languageSheet.open()
                }
                SettingsTile {
                    objectName: "themeRow"
                    iconName: "palette"
                    iconColor: "#8B5CF6"
                    title: Strings.tr("theme")
                    subtitle: {
                        const key = SettingsLabels.themeLabelKey(ThemeModeNotifier.mode)
                        return key.length > 0 ? Strings.tr(key) : "AMOLED"
                    }
                    tapAction: () => themeSheet.open()
                }
            }

            SettingsSection {
                title: Strings.tr("settingsAccount")
                iconName: "person"
                SettingsTile {
                    objectName: "myAccountRow"
                    iconName: "account_circle"
                    title: Strings.tr("myAccount")
                    tapAction: () => Router.push("/account")
                }
                SettingsTile {
                    objectName: "dataUsageRow"
                    iconName: "data_usage"
                    iconColor: "#00BFA5"
                    title: Strings.tr("dataUsage")
                    tapAction: () => Router.push("/account")
                }
                SettingsTile {
                    objectName: "subscriptionRow"
                    iconName: "card_membership"
                    iconColor: "#F59E0B"
                    title: Strings.tr("mySubscription")
                    tapAction: () => Router.push("/account/subscription")
                }
            }

            SettingsSection {
                title: Strings.tr("settingsHelp")
                iconName: "help"
                SettingsTile {
                    objectName: "supportRow"
                    iconName: "support_agent"
                    title: Strings.tr("support")
                    subtitle: Strings.tr("helpAndSupportDesc")
                    tapAction: () => Router.push("/support")
                }
                SettingsTile {
                    objectName: "faqRow"
                    iconName: "quiz"
                    iconColor: "#00BFA5"
                    title: Strings.tr("faq")
                    tapAction: () => root.openSite("/faq")
                }
                SettingsTile {
                    objectName: "aboutAppRow"
                    iconName: "info"
                    iconColor: Theme.textSecondary
                    title: Strings.tr("aboutApp")
                    subtitle: root.version.length > 0 ? SettingsLabels.versionSubtitle(root.version)
                                                      : Strings.tr("versionLoading")
                    tapAction: () => Router.push("/settings/changelog")
                }
            }

            AdvancedToggleBanner {
                objectName: "advancedBanner"
                width: list.width
                open: root.advanced
                onActivated: {
                    Haptics.selection()
                    SettingsModeNotifier.toggleFromView()
                }
            }

            Item {
                id: advancedHolder
                objectName: "advancedHolder"
                width: list.width
                height: root.advanced ? advancedBlock.implicitHeight : 0
                clip: true
                opacity: root.advanced ? 1 : 0
                visible: height > 0
                Behavior on height { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }
                Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }

                AdvancedSettingsBlock {
                    id: advancedBlock
                    objectName: "advancedBlock"
                    width: parent.width
                    enabled: root.advanced
                    settings: root.settings
                    version: root.version
                    toggled: root.toggled
                }
            }
        }
    }

    BottomSheet {
        id: themeSheet
        objectName: "themeSheet"
        title: Strings.tr("chooseTheme")
        SettingsPickerList {
            width: parent.width
            heading: Strings.tr("chooseTheme")
            current: ThemeModeNotifier.mode
            model: [
                { value: "light", icon: "light_mode", label: Strings.tr("light"), detail: Strings.tr("themeDescLight") },
                { value: "dark", icon: "dark_mode", label: Strings.tr("dark"), detail: Strings.tr("themeDescDark") },
                { value: "amoled", icon: "brightness_2", label: "AMOLED", detail: Strings.tr("themeDescAmoled") },
                { value: "system", icon: "settings_brightness", label: Strings.tr("system"), detail: Strings.tr("themeDescSystem") }
            ]
            onPicked: (value) => {
                ThemeModeNotifier.choose(value)
                themeSheet.close()
            }
        }
    }

    BottomSheet {
        id: languageSheet
        objectName: "languageSheet"
        title: Strings.tr("chooseLanguage")
        SettingsPickerList {
            width: parent.width
            heading: Strings.tr("chooseLanguage")
            current: LocaleNotifier.language
            model: [
                { value: "es", flag: CountryFlags.flag("ES"), label: "Espanol" },
                { value: "en", flag: CountryFlags.flag("US"), label: "English" },
                { value: "fa", flag: CountryFlags.flag("IR"), label: "فارسی" },
                { value: "ru", flag: CountryFlags.flag("RU"), label: "Русский" }
            ]
            onPicked: (value) => {
                SettingsNotifier.setLanguageFromView(value)
                LocaleNotifier.setLocaleFromView(value)
                languageSheet.close()
            }
        }
    }
}
