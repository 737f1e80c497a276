#pragma once

#include "core/theme/app_theme.h"
#include "core/theme/system_color_scheme.h"

#include <QString>

// What the root shows for a "theme_mode" value:
//   "light"  -> the light theme
//   "amoled" -> the AMOLED theme (dark)
//   "system" -> the light or the dark theme as the desktop prefers; dark when it has no
//               preference; never AMOLED
//   "dark" or any other text -> the dark theme
struct ThemeChoice {
    AppTheme theme;

    bool isDark() const { return theme.isDark; }
    static ThemeChoice resolve(const QString &mode, SystemColorScheme::Scheme system);
};
