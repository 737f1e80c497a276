/*
 * Resolves the chosen mode and the desktop's scheme into one theme and answers the views from it.
 * A change in either source runs update(), which resolves again and emits changed(). The palette
 * getters keep no colours of their own; they ask QorColors with the current brightness.
 */
#include "shared/providers/theme_controller.h"

#include "core/scope/app_scope.h"
#include "core/theme/qor_colors.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_choice.h"
#include "shared/providers/theme_mode_notifier.h"

ThemeController::ThemeController(ThemeModeNotifier &mode, SystemColorScheme &system, QObject *parent)
    : QObject(parent), m_mode(mode), m_system(system) {
    // Resolved here because the sources signal changes only; without it the first reads would see
    // a default theme.
    m_current = ThemeChoice::resolve(m_mode.mode(), m_system.scheme()).theme;
    connect(&m_mode, &ThemeModeNotifier::changed, this, &ThemeController::update);
    connect(&m_system, &SystemColorScheme::changed, this, &ThemeController::update);
}

std::unique_ptr<ThemeController> ThemeController::provide(AppScope &scope) {
    return std::make_unique<ThemeController>(scope.get<ThemeModeNotifier>(), scope.get<SystemColorScheme>());
}

QString ThemeController::mode() const {
    return m_mode.mode();
}

void ThemeController::update() {
    const AppTheme next = ThemeChoice::resolve(m_mode.mode(), m_system.scheme()).theme;
    // Stored before the signal, so slots that read isDark or a colour get the new theme.
    m_current = next;
    // The mode text can change without the theme changing ("dark" -> "garbage"); views that show
    // the mode need the signal too.
    emit changed();
}

// Computed at each call, so this and the getters below follow m_current without a refresh step.
QColor ThemeController::background() const {
    return QorColors::background(isDark());
}
QColor ThemeController::surface() const {
    return QorColors::surface(isDark());
}
QColor ThemeController::card() const {
    return QorColors::card(isDark());
}
QColor ThemeController::border() const {
    return QorColors::border(isDark());
}
QColor ThemeController::glassBorder() const {
    return QorColors::glassBorder(isDark());
}
QColor ThemeController::input() const {
    return QorColors::input(isDark());
}
QColor ThemeController::textPrimary() const {
    return QorColors::textPrimary(isDark());
}
QColor ThemeController::textSecondary() const {
    return QorColors::textSecondary(isDark());
}
QColor ThemeController::textDisabled() const {
    return QorColors::textDisabled(isDark());
}
