pragma Singleton
import QtQuick

// The type scale, all in "Inter": sizes in logical pixels, weights 400/500/600/700. Colours:
// body small and the label medium/small styles take the secondary text colour, the rest the
// primary one.
QtObject {
    readonly property font displayLarge: Qt.font({ family: "Inter", pixelSize: 57, weight: Font.Bold, letterSpacing: -1.0 })
    readonly property font displayMedium: Qt.font({ family: "Inter", pixelSize: 45, weight: Font.Bold, letterSpacing: -0.5 })
    readonly property font displaySmall: Qt.font({ family: "Inter", pixelSize: 36, weight: Font.DemiBold })
    readonly property font headlineLarge: Qt.font({ family: "Inter", pixelSize: 32, weight: Font.Bold, letterSpacing: -0.5 })
    readonly property font headlineMedium: Qt.font({ family: "Inter", pixelSize: 28, weight: Font.DemiBold, letterSpacing: -0.3 })
    readonly property font headlineSmall: Qt.font({ family: "Inter", pixelSize: 24, weight: Font.DemiBold, letterSpacing: -0.2 })
    readonly property font titleLarge: Qt.font({ family: "Inter", pixelSize: 20, weight: Font.DemiBold, letterSpacing: -0.2 })
    readonly property font titleMedium: Qt.font({ family: "Inter", pixelSize: 16, weight: Font.DemiBold })
    readonly property font titleSmall: Qt.font({ family: "Inter", pixelSize: 14, weight: Font.DemiBold })
    readonly property font bodyLarge: Qt.font({ family: "Inter", pixelSize: 16, weight: Font.Normal })
    readonly property font bodyMedium: Qt.font({ family: "Inter", pixelSize: 14, weight: Font.Normal })
    readonly property font bodySmall: Qt.font({ family: "Inter", pixelSize: 12, weight: Font.Normal })
    readonly property font labelLarge: Qt.font({ family: "Inter", pixelSize: 14, weight: Font.Medium, letterSpacing: 0.1 })
    readonly property font labelMedium: Qt.font({ family: "Inter", pixelSize: 12, weight: Font.Medium, letterSpacing: 0.5 })
    readonly property font labelSmall: Qt.font({ family: "Inter", pixelSize: 11, weight: Font.Medium, letterSpacing: 0.5 })
    // Line heights (multiples of the size) of the body styles.
    readonly property real bodyLineHeight: 1.5
    readonly property real bodySmallLineHeight: 1.4
}
