import QtQuick
import Qorvane.App

// The software this client is built with and the licences it comes under (the toolkit offers no
// such page of its own), with the client's version.
BottomSheet {
    id: sheet
    objectName: "licensesSheet"
    property string version
    title: Strings.tr("thirdPartyLicenses")

    Column {
        width: parent.width
        spacing: 12
        bottomPadding: 20

        Text {
            x: 20
            text: Strings.tr("thirdPartyLicenses")
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.bold: true
            color: Theme.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            x: 20
            text: "Qorvane" + (sheet.version.length > 0 ? " " + SettingsLabels.versionSubtitle(sheet.version) : "")
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.textSecondary
        }
        Repeater {
            model: [
                { name: "Qt 6", licence: "GNU LGPL v3" },
                { name: "QCoro", licence: "MIT" },
                { name: "QtKeychain", licence: "BSD 3-Clause" },
                { name: "Material Icons", licence: "Apache License 2.0" }
            ]
            delegate: Column {
                required property var modelData
                x: 20
                // Qt 6.4's qmllint cannot see this one through (outer id in an inline component, or a function held in a property).
                // qmllint disable unqualified
                width: sheet.width - 40
                // qmllint enable unqualified
                Text {
                    // Qt 6.4's qmllint cannot see this one through (outer id in an inline component, or a function held in a property).
                    // qmllint disable unqualified
                    text: modelData.name
                    // qmllint enable unqualified
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: Theme.textPrimary
                }
                Text {
                    // Qt 6.4's qmllint cannot see this one through (outer id in an inline component, or a function held in a property).
                    // qmllint disable unqualified
                    text: modelData.licence
                    // qmllint enable unqualified
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.textSecondary
                }
            }
        }
    }
}
