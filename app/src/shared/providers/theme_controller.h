/*
 * Exposes the theme to QML as read-only properties that share one change signal. The mode text is
 * read through from its notifier, while brightness and palette colours derive from the cached
 * m_current. Font family and accent do not depend on the theme, so they are constant.
 */
#pragma once

#include "core/theme/app_theme.h"

#include <QColor>
#include <QObject>

#include <memory>

class AppScope;
class SystemColorScheme;
class ThemeModeNotifier;
class QQmlEngine;
class QJSEngine;

// The theme in force, for the views (`Theme` in QML): the chosen mode resolved against the
// desktop's preference, the current theme's colours and the palette roles (`QorColors`) of its
// brightness.
class ThemeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)
    Q_PROPERTY(AppTheme current READ current NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor glassBorder READ glassBorder NOTIFY changed)
    Q_PROPERTY(QColor input READ input NOTIFY changed)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
    Q_PROPERTY(QColor textDisabled READ textDisabled NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
public:
    // Both sources are kept by reference and not owned; they must outlive this object.
    ThemeController(ThemeModeNotifier &mode, SystemColorScheme &system, QObject *parent = nullptr);

    static std::unique_ptr<ThemeController> provide(AppScope &scope);

    QString mode() const;
    bool isDark() const { return m_current.isDark; }
    AppTheme current() const { return m_current; }
    QString fontFamily() const { return QStringLiteral("Inter"); }

    QColor background() const;
    QColor surface() const;
    QColor card() const;
    QColor border() const;
    QColor glassBorder() const;
    QColor input() const;
    QColor textPrimary() const;
    QColor textSecondary() const;
    QColor textDisabled() const;
    // Fully opaque (alpha 0xFF) and the same in light and dark, hence CONSTANT.
    QColor accent() const { return QColor::fromRgba(0xFF3B82F6); }

signals:
    // Can fire with the theme unchanged, so a receiver must not take it as proof of a new one.
    void changed();

private:
    void update();

    ThemeModeNotifier &m_mode;
    SystemColorScheme &m_system;
    // The last resolved theme, written by the constructor and update().
    AppTheme m_current;
};
