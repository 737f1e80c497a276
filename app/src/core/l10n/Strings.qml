pragma Singleton
import QtQuick
import Qorvane.App

// Texts for the views: `Strings.tr("home")`. Reading `language` inside tr() makes every binding
// that calls it depend on the language, so on-screen texts follow a language change.
QtObject {
    readonly property string language: LocaleNotifier.language
    readonly property bool rtl: StringTable.isRtl(language)

    function tr(key) {
        return StringTable.text(key, language)
    }
}
