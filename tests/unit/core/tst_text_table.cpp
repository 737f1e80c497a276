/*
 * Checks the app's text table and the code that picks its language, from looking up one key to a
 * language saved in a preference file. AppStrings is used through static calls, so its current
 * language is shared by the whole process, and the tests that store a language share one
 * prefs.json in a temporary folder. cleanup() resets both after each test function or data row, so
 * that no test sees what another left. LocaleNotifier is built on a loaded PreferenceStore, and
 * building it also moves the AppStrings language, so a value must be stored before the notifier is
 * made.
 */
#include "core/l10n/app_strings.h"
#include "data/services/preference_store.h"
#include "shared/providers/language_choice.h"
#include "shared/providers/locale_notifier.h"
#include "support/test_support.h"

#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestTextTable : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString storePath() const { return m_dir.filePath(QStringLiteral("prefs.json")); }

    // Two texts with the same markers give equal sets whatever their order or number, so a
    // translation may move {n} or repeat it. The pattern takes lower case letters between braces,
    // which means that {N} or {n1} would not be seen as a placeholder.
    static QSet<QString> placeholders(const QString &text) {
        static const QRegularExpression re(QStringLiteral("\\{[a-z]+\\}"));
        QSet<QString> found;
        for (auto it = re.globalMatch(text); it.hasNext();)
            found.insert(it.next().captured());
        return found;
    }

private slots:
    void cleanup() {
        AppStrings::setCurrentLanguage(QStringLiteral("es"));
        // The file is missing after tests that store nothing; remove() then returns false, and the
        // result is ignored.
        QFile::remove(storePath());
    }

    void everyLanguageHoldsTheSame514Keys() {
        // The list comparison also fixes the order of the languages. The outer parentheses keep
        // the commas of the braced list from being read as macro arguments.
        QCOMPARE(AppStrings::languages(), (QStringList{QStringLiteral("es"), QStringLiteral("en"),
                                                       QStringLiteral("fa"), QStringLiteral("ru")}));
        const QStringList keys = AppStrings::keys();
        QCOMPARE(keys.size(), 514);
        // A set drops duplicates, so a key listed twice would pass the size check above but give
        // 513 here.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 514);
        for (const QString &language : AppStrings::languages()) {
            const AppStrings::Table table = AppStrings::table(language);
            // Together with the loop below this rules out extra keys: 514 different keys are all
            // found in a table that holds 514.
            QCOMPARE(table.size(), 514);
            // A missing key yields an empty string from value(), so one check covers both missing
            // and blank texts.
            for (const QString &key : keys)
                QVERIFY2(!table.value(key).isEmpty(), qPrintable(language + QLatin1Char(':') + key));
        }
    }

    void everyLanguageKeepsThePlaceholdersOfTheEnglishText() {
        const AppStrings::Table english = AppStrings::table(QStringLiteral("en"));
        // Counts the keys that have a placeholder in English. Without it the test would pass on
        // empty sets alone if the pattern stopped matching.
        int withPlaceholders = 0;
        for (const QString &key : AppStrings::keys()) {
            const QSet<QString> expected = placeholders(english.value(key));
            withPlaceholders += expected.isEmpty() ? 0 : 1;
            for (const QString &language : AppStrings::languages())
                QVERIFY2(placeholders(AppStrings::table(language).value(key)) == expected,
                         qPrintable(language + QLatin1Char(':') + key));
        }
        QVERIFY(withPlaceholders >= 5); // {n} x3, {size}, {device}
    }

    void lookup_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("spanish") << "es"
                                 << "home"
                                 << "Inicio";
        QTest::newRow("english") << "en"
                                 << "connectedTo"
                                 << "Connected to";
        QTest::newRow("persian") << "fa"
                                 << "timeNow"
                                 << "الان";
        QTest::newRow("russian") << "ru"
                                 << "timeMinutesAgo"
                                 << "{n} мин назад";
        // There is no table for de, so the Spanish text is expected instead of the echoed key.
        QTest::newRow("unknown language falls back to Spanish") << "de"
                                                                << "home"
                                                                << "Inicio";
        QTest::newRow("wrong case key echoes the key") << "en"
                                                       << "Home"
                                                       << "Home";
        QTest::newRow("unknown key echoes the key") << "en"
                                                    << "noSuchKey"
                                                    << "noSuchKey";
        QTest::newRow("line break kept") << "en"
                                         << "noTicketsDesc"
                                         << "Need help? Create a ticket and our\nsupport team will respond.";
    }
    void lookup() {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        AppStrings::setCurrentLanguage(language);
        QCOMPARE(AppStrings::get(key), expected);
    }

    void onlyPersianIsRightToLeft() {
        for (const char *code : {"es", "en", "ru", "de"}) {
            AppStrings::setCurrentLanguage(QString::fromLatin1(code));
            QVERIFY(!AppStrings::isRtl());
            QCOMPARE(AppStrings::textDirection(), Qt::LeftToRight);
        }
        AppStrings::setCurrentLanguage(QStringLiteral("fa"));
        QVERIFY(AppStrings::isRtl());
        QCOMPARE(AppStrings::textDirection(), Qt::RightToLeft);
    }

    void namedGettersFollowTheCurrentLanguage() {
        AppStrings::setCurrentLanguage(QStringLiteral("en"));
        QCOMPARE(AppStrings::home(), QStringLiteral("Home"));
        QCOMPARE(AppStrings::delete_(), QStringLiteral("Delete"));
        AppStrings::setCurrentLanguage(QStringLiteral("es"));
        QCOMPARE(AppStrings::cancel(), QStringLiteral("Cancelar"));
    }

    void localeNotifierStartsFromTheStoredLanguageOrSpanish() {
        {
            auto prefs = PreferenceStore::load(storePath());
            LocaleNotifier notifier(*prefs);
            QCOMPARE(notifier.language(), QStringLiteral("es"));
        }
        {
            auto prefs = PreferenceStore::load(storePath());
            runTask(prefs->setString(QStringLiteral("app_language"), QStringLiteral("fa")));
            LocaleNotifier notifier(*prefs);
            QCOMPARE(notifier.language(), QStringLiteral("fa"));
            QVERIFY(notifier.rtl());
            QCOMPARE(AppStrings::currentLanguage(), QStringLiteral("fa"));
        }
    }

    void setLocaleChangesAtOnceAndSurvivesAReload() {
        {
            auto prefs = PreferenceStore::load(storePath());
            LocaleNotifier notifier(*prefs);
            // Connected before the call, because a spy does not see signals sent earlier.
            QSignalSpy spy(&notifier, &LocaleNotifier::changed);
            QVERIFY(runTask(notifier.setLocale(QStringLiteral("ru"))));
            QCOMPARE(spy.count(), 1);
            QCOMPARE(AppStrings::get(QStringLiteral("home")), QStringLiteral("Главная"));
        }
        // Puts the shared language back to Spanish, so the Russian text at the end can only come
        // from the second notifier reading the file and not from the first block.
        AppStrings::setCurrentLanguage(QStringLiteral("es"));
        auto reloaded = PreferenceStore::load(storePath());
        LocaleNotifier notifier(*reloaded);
        QCOMPARE(notifier.language(), QStringLiteral("ru"));
        QCOMPARE(AppStrings::get(QStringLiteral("home")), QStringLiteral("Главная"));
    }

    void languageChoice_data() {
        QTest::addColumn<QString>("stored"); // "" = absent, "#int" = an integer
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("stores");
        QTest::newRow("stored text used") << "ru"
                                          << "en"
                                          << "ru" << false;
        // A stored code is not checked against the list of languages: de comes back as it is,
        // while de from the platform turns into en in the last row.
        QTest::newRow("stored German used unchanged") << "de"
                                                      << "es"
                                                      << "de" << false;
        // A value of the wrong type does not count as absent. The platform's en is ignored, es is
        // chosen, and nothing is to be stored.
        QTest::newRow("stored non-text gives es") << "#int"
                                                  << "en"
                                                  << "es" << false;
        QTest::newRow("absent, platform fa") << ""
                                             << "fa"
                                             << "fa" << true;
        QTest::newRow("absent, platform es") << ""
                                             << "es"
                                             << "es" << true;
        QTest::newRow("absent, platform de gives en") << ""
                                                      << "de"
                                                      << "en" << true;
    }
    void languageChoice() {
        QFETCH(QString, stored);
        QFETCH(QString, platform);
        QFETCH(QString, expected);
        QFETCH(bool, stores);
        // The rows with an empty stored column write nothing, so they depend on cleanup() having
        // removed the file of the row before.
        auto prefs = PreferenceStore::load(storePath());
        if (stored == QLatin1String("#int"))
            runTask(prefs->setInt(QStringLiteral("app_language"), 7));
        else if (!stored.isEmpty())
            runTask(prefs->setString(QStringLiteral("app_language"), stored));
        const LanguageChoice choice = LanguageChoice::choose(*prefs, platform);
        QCOMPARE(choice.language, expected);
        QCOMPARE(choice.store, stores);
    }
};

QTEST_GUILESS_MAIN(TestTextTable)
#include "tst_text_table.moc"
