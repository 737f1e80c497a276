/*
 * Checks the palette and theme colours, how a mode and the desktop's colour scheme resolve to a
 * theme, and how a chosen mode is saved. ThemeModeNotifier holds the mode as text and writes it to
 * the preference store, SystemColorScheme holds the desktop's answer, and ThemeController is built
 * on both and follows changes in either. The tests that store a mode share one file, which
 * cleanup() removes so that absentModeIsDark() finds no mode left behind.
 */
#include "core/theme/app_theme.h"
#include "core/theme/qor_colors.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_choice.h"
#include "data/services/preference_store.h"
#include "shared/providers/theme_controller.h"
#include "shared/providers/theme_mode_notifier.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Scheme = SystemColorScheme::Scheme;
// Lets Scheme travel in a QVariant, which the data columns and QFETCH need.
Q_DECLARE_METATYPE(Scheme)

class TestTheme : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString storePath() const { return m_dir.filePath(QStringLiteral("prefs.json")); }

private slots:
    void cleanup() { QFile::remove(storePath()); }

    void paletteAnswersByBrightness() {
        // rgba() packs a colour as AARRGGBB, so the leading FF also checks that it is fully
        // opaque. The u suffix gives the literal the unsigned type that QCOMPARE needs to match
        // QRgb.
        QCOMPARE(QorColors::background(true).rgba(), 0xFF121218u);
        QCOMPARE(QorColors::background(false).rgba(), 0xFFF4F4F8u);
        QCOMPARE(QorColors::card(true).rgba(), 0xFF242436u);
        QCOMPARE(QorColors::textSecondary(true).rgba(), 0xFFAAAAACu);
        QCOMPARE(QorColors::textDisabled(false).rgba(), 0xFFAAAAABu);
        QCOMPARE(QorColors::glassBorder(false).rgba(), 0xFFE5E7EBu);
    }

    void amoledIsDarkOnBlackButThePaletteBackgroundIsNot() {
        const AppTheme amoled = AppTheme::amoled();
        QVERIFY(amoled.isDark);
        QCOMPARE(amoled.pageBackground.rgba(), 0xFF000000u);
        QCOMPARE(amoled.surface.rgba(), 0xFF050505u);
        // The palette is asked with a bool and cannot tell amoled from dark: it answers 121218 for
        // both, while the amoled theme's own page is pure black.
        QCOMPARE(QorColors::background(amoled.isDark).rgba(), 0xFF121218u);
    }

    void themesBuiltFromTheirParameters() {
        const AppTheme light = AppTheme::light(), dark = AppTheme::dark();
        QVERIFY(!light.isDark);
        QCOMPARE(light.primaryContainer.rgba(), 0xFFEAE8FFu);
        QCOMPARE(light.onBackground.rgba(), 0xFF000000u);
        QCOMPARE(dark.background.rgba(), 0xFF121212u);
        QCOMPARE(dark.onSecondary.rgba(), 0xFF000000u);
        QCOMPARE(dark.outline.rgba(), 0xFF454560u);
        QCOMPARE(AppTheme::amoled().outline.rgba(), 0xFF1A1A1Au);
    }

    void themeChoice_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Scheme>("system");
        QTest::addColumn<QString>("theme");
        // The rows with a fixed mode carry the opposite desktop scheme, so a result that followed
        // the desktop would fail.
        QTest::newRow("light") << "light" << Scheme::Dark << "light";
        QTest::newRow("amoled") << "amoled" << Scheme::Light << "amoled";
        QTest::newRow("dark") << "dark" << Scheme::Light << "dark";
        QTest::newRow("garbage acts as dark") << "neon" << Scheme::Light << "dark";
        QTest::newRow("system light") << "system" << Scheme::Light << "light";
        QTest::newRow("system dark is never amoled") << "system" << Scheme::Dark << "dark";
        QTest::newRow("system without preference is dark") << "system" << Scheme::NoPreference << "dark";
    }
    void themeChoice() {
        QFETCH(QString, mode);
        QFETCH(Scheme, system);
        QFETCH(QString, theme);
        QCOMPARE(ThemeChoice::resolve(mode, system).theme.name, theme);
    }

    void setTheme_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("system light mode") << QVariant::fromValue(ThemeModeNotifier::Mode::Light) << "light";
        QTest::newRow("system-following mode")
            << QVariant::fromValue(ThemeModeNotifier::Mode::System) << "system";
        QTest::newRow("dark mode") << QVariant::fromValue(ThemeModeNotifier::Mode::Dark) << "dark";
        QTest::newRow("text amoled kept") << QVariant(QStringLiteral("amoled")) << "amoled";
        QTest::newRow("any text kept") << QVariant(QStringLiteral("sepia")) << "sepia";
        // A value that is neither a Mode nor text falls back to dark.
        QTest::newRow("a number gives dark") << QVariant(2) << "dark";
    }
    void setTheme() {
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        auto prefs = PreferenceStore::load(storePath());
        ThemeModeNotifier notifier(*prefs);
        QVERIFY(runTask(notifier.setTheme(value)));
        QCOMPARE(notifier.mode(), stored);
        // Loads the store a second time from the path, so the check is on what reached the file
        // and not on what prefs holds in memory.
        QCOMPARE(PreferenceStore::load(storePath())->getString(QStringLiteral("theme_mode")), stored);
    }

    void absentModeIsDark() {
        auto prefs = PreferenceStore::load(storePath());
        QCOMPARE(ThemeModeNotifier(*prefs).mode(), QStringLiteral("dark"));
    }

    void controllerFollowsModeAndDesktop() {
        auto prefs = PreferenceStore::load(storePath());
        ThemeModeNotifier mode(*prefs);
        SystemColorScheme system;
        // Declared after the two objects it is built on, so it is destroyed before them.
        ThemeController theme(mode, system);
        QVERIFY(theme.isDark());
        QSignalSpy spy(&theme, &ThemeController::changed);
        runTask(mode.setTheme(QVariant(QStringLiteral("system"))));
        QVERIFY(theme.isDark()); // no desktop preference
        system.setScheme(Scheme::Light);
        QVERIFY(!theme.isDark());
        QCOMPARE(theme.background().rgba(), 0xFFF4F4F8u);
        // One change of mode and one of scheme were made; a lower bound allows for extra signals.
        QVERIFY(spy.count() >= 2);
    }

    void portalValues() {
        QCOMPARE(SystemColorScheme::fromPortalValue(1), Scheme::Dark);
        QCOMPARE(SystemColorScheme::fromPortalValue(2), Scheme::Light);
        QCOMPARE(SystemColorScheme::fromPortalValue(0), Scheme::NoPreference);
        // A number outside 1 and 2 counts as no preference and is not an error.
        QCOMPARE(SystemColorScheme::fromPortalValue(9), Scheme::NoPreference);
    }
};

QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
