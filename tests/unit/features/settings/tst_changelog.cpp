// The release notes: the sheet once per version (marked before it shows), the marked card, and
// change lines in the language asked for.
#include "core/l10n/app_strings.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/settings/providers/changelog.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>

class TestChangelog : public QObject {
    Q_OBJECT
private slots:
    // The rows fix the rule as "differs from the last seen version", not "is newer": going from
    // 2.0.1 back to 2.0.0 shows the sheet too.
    void sheetOncePerVersion_data() {
        QTest::addColumn<QString>("lastSeen"); // "-": absent
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("shown");
        QTest::newRow("fresh install") << "-"
                                       << "2.0.0" << true;
        QTest::newRow("same version") << "2.0.0"
                                      << "2.0.0" << false;
        QTest::newRow("update") << "2.0.0"
                                << "2.0.1" << true;
        QTest::newRow("downgrade") << "2.0.1"
                                   << "2.0.0" << true;
    }
    void sheetOncePerVersion() {
        QFETCH(QString, lastSeen);
        QFETCH(QString, running);
        QFETCH(bool, shown);
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        // The dash leaves the key unset, which is the state of a fresh install. Storing an empty
        // text would be a different case.
        if (lastSeen != u"-")
            runTask(prefs->setString(PrefKey::lastSeenVersion, lastSeen));
        ChangelogHelper helper(*prefs, running);
        int shows = 0;
        std::optional<QString> storedWhenShown;
        // Reads the store at the moment the sheet is shown, so the check below can tell a version
        // written beforehand from one written afterwards.
        const auto show = [&] {
            ++shows;
            storedWhenShown = prefs->getString(PrefKey::lastSeenVersion);
        };
        runTask(helper.showIfNeeded([] { return true; }, show));
        QCOMPARE(shows, shown ? 1 : 0);
        if (shown)
            QCOMPARE(storedWhenShown, std::optional<QString>(running)); // written before the sheet
        // The first call has stored the running version, so this one finds them equal whatever the
        // row began with.
        runTask(helper.showIfNeeded([] { return true; }, show));
        QCOMPARE(shows, shown ? 1 : 0); // never twice
    }

    // The first callback answers false, as when the user has left the screen in the meantime. The
    // version is marked before that question is asked, so the notes count as seen and
    // claimWhatsNew() has nothing left to hand out.
    void leavingBeforeTheSheetShowsNothingButStillMarks() {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        ChangelogHelper helper(*prefs, QStringLiteral("2.0.1"));
        int shows = 0;
        runTask(helper.showIfNeeded([] { return false; }, [&] { ++shows; }));
        QCOMPARE(shows, 0);
        QCOMPARE(prefs->getString(PrefKey::lastSeenVersion), std::optional<QString>("2.0.1"));
        QVERIFY(!helper.claimWhatsNew());
    }

    void entriesAndTheCurrentCard() {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        // The newest entry comes first. Its version equals the running one, so it alone carries
        // the current mark.
        const QVariantList current = ChangelogHelper(*prefs, QStringLiteral("2.0.0")).entriesForView("en");
        QCOMPARE(current.size(), 2);
        QCOMPARE(current[0].toMap().value("version").toString(), QStringLiteral("2.0.0"));
        // The date stays in Spanish although the view was asked for in English.
        QCOMPARE(current[0].toMap().value("date").toString(), QStringLiteral("19 marzo 2026"));
        QCOMPARE(current[0].toMap().value("changes").toStringList().size(), 12);
        QCOMPARE(current[1].toMap().value("changes").toStringList().size(), 7);
        QVERIFY(current[0].toMap().value("current").toBool());
        QVERIFY(!current[1].toMap().value("current").toBool());
        // Version 2.0.1 has no notes of its own, and the newest entry must not be marked in its
        // place.
        for (const QVariant &entry : ChangelogHelper(*prefs, QStringLiteral("2.0.1")).entriesForView("en"))
            QVERIFY(!entry.toMap().value("current").toBool()); // no entry for the running version
    }

    void linesFollowTheLanguageDatesDoNot() {
        const auto en = ChangelogHelper::entries(QStringLiteral("en"));
        const auto es = ChangelogHelper::entries(QStringLiteral("es"));
        QCOMPARE(en[1].changes.first(), QStringLiteral("Initial release"));
        QCOMPARE(es[1].changes.first(), QStringLiteral("Lanzamiento inicial"));
        QCOMPARE(en[0].date, es[0].date);
        // A missing translation would show up as its key, which begins with "changelog", so the
        // prefix gives it away.
        for (const ChangelogEntry &entry : en) {
            for (const QString &line : entry.changes)
                QVERIFY2(!line.startsWith(QLatin1String("changelog")), qPrintable(line)); // every key exists
        }
    }
};

// No window is opened here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestChangelog)
#include "tst_changelog.moc"
