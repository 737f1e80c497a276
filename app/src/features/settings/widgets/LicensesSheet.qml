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
                width: sheet.width - 40
                Text {
                    text: modelData.name
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: Theme.textPrimary
                }
                Text {
                    text: modelData.licence
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.textSecondary
                }
            }
        }
    }
}
