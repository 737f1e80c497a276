/*
 * Carries a complete set of theme colours as a plain value that C++ fills and QML reads. The
 * static factories hand out finished themes by value, so a holder switches theme by replacing the
 * whole object instead of editing single colours. Each field is also exposed as a property of the
 * same name, and that pairing is what makes it visible to QML. Equality rests on the name alone,
 * which makes the name the identity of a theme.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One visual theme (light, dark or AMOLED), built from its parameters by one shared builder.
// QML reads it through `Theme.current`; component styles take their colours from here.
class AppTheme {
    // A gadget has no signals, so a colour changed inside an existing value notifies nobody.
    // Whatever object holds the theme has to announce the change when it puts another one in
    // place.
    Q_GADGET
    QML_VALUE_TYPE(appTheme)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool isDark MEMBER isDark)
    // Builder parameters.
    Q_PROPERTY(QColor cardColor MEMBER cardColor)
    Q_PROPERTY(QColor dividerColor MEMBER dividerColor)
    Q_PROPERTY(QColor inputFill MEMBER inputFill)
    Q_PROPERTY(QColor pageBackground MEMBER pageBackground)
    Q_PROPERTY(QColor primaryText MEMBER primaryText)
    Q_PROPERTY(QColor secondaryText MEMBER secondaryText)
    // Colour scheme.
    Q_PROPERTY(QColor primary MEMBER primary)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary)
    Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer)
    Q_PROPERTY(QColor onPrimaryContainer MEMBER onPrimaryContainer)
    Q_PROPERTY(QColor secondary MEMBER secondary)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary)
    Q_PROPERTY(QColor secondaryContainer MEMBER secondaryContainer)
    Q_PROPERTY(QColor onSecondaryContainer MEMBER onSecondaryContainer)
    Q_PROPERTY(QColor error MEMBER error)
    Q_PROPERTY(QColor onError MEMBER onError)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor onSurface MEMBER onSurface)
    Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest)
    Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant)
    Q_PROPERTY(QColor outline MEMBER outline)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor onBackground MEMBER onBackground)
    // Component colours that differ by the dark flag.
    Q_PROPERTY(QColor navigationBackground MEMBER navigationBackground)
    Q_PROPERTY(QColor fixedBorder MEMBER fixedBorder)
    Q_PROPERTY(QColor chipBackground MEMBER chipBackground)
    Q_PROPERTY(QColor dialogBackground MEMBER dialogBackground)
    Q_PROPERTY(QColor snackBarBackground MEMBER snackBarBackground)
public:
    QString name;
    bool isDark = false;
    // A default-constructed QColor is invalid, so a bare AppTheme has no usable colours until they
    // are assigned. A field added here also needs its Q_PROPERTY line above, or QML cannot read
    // it.
    QColor cardColor, dividerColor, inputFill, pageBackground, primaryText, secondaryText;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer, secondary, onSecondary;
    QColor secondaryContainer, onSecondaryContainer, error, onError, surface, onSurface;
    QColor surfaceContainerHighest, onSurfaceVariant, outline, background, onBackground;
    QColor navigationBackground, fixedBorder, chipBackground, dialogBackground, snackBarBackground;

    static AppTheme light();
    static AppTheme dark();
    static AppTheme amoled();

    // Compares names only: two themes with the same name count as equal even if their colours
    // differ. A new theme therefore needs a name of its own, or code that skips equal values would
    // take it for the old one.
    bool operator==(const AppTheme &other) const { return name == other.name; }
    bool operator!=(const AppTheme &other) const { return !(*this == other); }
};
