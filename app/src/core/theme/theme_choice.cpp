/*
 * Turns a mode text and the desktop's preference into a theme; the match is exact and
 * case-sensitive, so "Light" gives dark.
 */
#include "core/theme/theme_choice.h"

ThemeChoice ThemeChoice::resolve(const QString &mode, SystemColorScheme::Scheme system) {
    if (mode == QLatin1String("light"))
        return {AppTheme::light()};
    if (mode == QLatin1String("amoled"))
        return {AppTheme::amoled()};
    if (mode == QLatin1String("system"))
        return {system == SystemColorScheme::Scheme::Light ? AppTheme::light() : AppTheme::dark()};
    return {AppTheme::dark()};
}
