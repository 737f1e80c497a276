import QtQuick
import Qorvane.App

// A part of the home screen that is loaded by its file name, so the screen runs whether or not
// that part is in the module yet; without it the slot stays empty (`present` false).
Loader {
    id: slot
    property string part
    readonly property string partUrl: ScreenCatalog.urlFor(part)
    readonly property bool present: partUrl !== ""
    readonly property bool ready: status === Loader.Ready && item !== null

    source: present ? partUrl : ""
}
