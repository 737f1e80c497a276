/*
 * Builds the three colour themes from a small set of parameters each. A shared builder fills in
 * the given colours, the fixed accents and the colours that depend only on the dark flag. Each
 * factory then sets the two surface colours, which the builder leaves alone.
 */
#include "core/theme/app_theme.h"

namespace {

// The factories fill this by position, and the six colours share one type, so swapping two of them
// still compiles.
struct Parameters {
    const char *name;
    bool dark;
    QRgb card, divider, input, page, primaryText, secondaryText;
};

// Colours are 0xAARRGGBB and fromRgba() keeps the alpha byte, so FF must lead for an opaque
// colour. 0xFF3B82F6 is red 59, green 130, blue 246.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kAccent = 0xFF3B82F6;

AppTheme build(const Parameters &p) {
    AppTheme t;
    t.name = QString::fromLatin1(p.name);
    t.isDark = p.dark;
    t.cardColor = QColor::fromRgba(p.card);
    t.dividerColor = QColor::fromRgba(p.divider);
    t.inputFill = QColor::fromRgba(p.input);
    t.pageBackground = QColor::fromRgba(p.page);
    t.primaryText = QColor::fromRgba(p.primaryText);
    t.secondaryText = QColor::fromRgba(p.secondaryText);

    t.primary = QColor::fromRgba(kAccent);
    t.onPrimary = QColor::fromRgba(kWhite);
    // From here on, choices on p.dark apply to both dark() and amoled(); changing one changes both
    // themes.
    t.primaryContainer = QColor::fromRgba(p.dark ? 0xFF2563EB : 0xFFEAE8FF);
    t.onPrimaryContainer = QColor::fromRgba(p.dark ? kWhite : 0xFF2563EB);
    t.secondary = QColor::fromRgba(0xFF8B5CF6);
    t.onSecondary = QColor::fromRgba(p.dark ? kBlack : kWhite);
    t.secondaryContainer = QColor::fromRgba(p.dark ? 0xFF6D28D9 : 0xFFCCF5FF);
    t.onSecondaryContainer = QColor::fromRgba(p.dark ? kWhite : 0xFF6D28D9);
    t.error = QColor::fromRgba(0xFFFF4444);
    t.onError = QColor::fromRgba(kWhite);
    // These three copy fields set above, so they must stay after those assignments.
    t.onSurface = t.primaryText;
    t.onSurfaceVariant = t.secondaryText;
    t.outline = t.dividerColor;
    t.background = QColor::fromRgba(p.dark ? 0xFF121212 : kWhite);
    t.onBackground = QColor::fromRgba(p.dark ? kWhite : kBlack);

    t.navigationBackground = QColor::fromRgba(p.dark ? 0xFF1A1A24 : kWhite);
    t.fixedBorder = QColor::fromRgba(p.dark ? 0xFF454560 : 0xFFE0E0EB);
    t.chipBackground = QColor::fromRgba(p.dark ? 0xFF242436 : 0xFFF4F4F8);
    t.dialogBackground = QColor::fromRgba(p.dark ? 0xFF1A1A24 : kWhite);
    t.snackBarBackground = QColor::fromRgba(p.dark ? 0xFF242436 : 0xFF0D0D1A);
    return t;
}

} // namespace

AppTheme AppTheme::light() {
    AppTheme t = build({"light", false, kWhite, 0xFFE0E0EB, 0xFFF0F0F5, 0xFFF4F4F8, 0xFF0D0D1A, 0xFF6B6B80});
    t.surface = QColor::fromRgba(kWhite);
    t.surfaceContainerHighest = QColor::fromRgba(kWhite);
    return t;
}

AppTheme AppTheme::dark() {
    AppTheme t = build({"dark", true, 0xFF242436, 0xFF454560, 0xFF242436, 0xFF121218, kWhite, 0xFFAAAAAC});
    t.surface = QColor::fromRgba(0xFF1A1A24);
    t.surfaceContainerHighest = QColor::fromRgba(0xFF242436);
    return t;
}

// Shares the dark flag with dark(), so it differs only in name, in the card, divider, input and
// page colours, and in the two surfaces. Its pageBackground is pure black, while background stays
// 0xFF121212 from the shared builder.
AppTheme AppTheme::amoled() {
    AppTheme t = build({"amoled", true, 0xFF0A0A0A, 0xFF1A1A1A, 0xFF0F0F0F, kBlack, kWhite, 0xFFAAAAAC});
    t.surface = QColor::fromRgba(0xFF050505);
    t.surfaceContainerHighest = QColor::fromRgba(0xFF0A0A0A);
    return t;
}
