// The typed preference definitions over the store: a file written by the build before them
// loads and reads unchanged, fallbacks apply to absent keys and to values of another kind, and
// the seed passes write absent keys only.
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "support/test_support.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Written by the client's previous build (its own PreferenceStore) before the typed table existed.
const QString kOldFile =
    QStringLiteral(QORVANE_SOURCE_DIR "/tests/unit/data/fixtures/prefs_written_before_typed_table.json");

// A file that cannot be opened, holds no valid JSON or has something other than an object at its
// top gives an empty object, so callers cannot tell these cases apart.
QJsonObject readJson(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

// There is no init() to clean up between tests. They stay apart because those that need the old
// file take a new copy of it, while the others load a file name of their own.
class TestTypedPreferences : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Gives the path of a private copy, so that writes never touch the fixture in the source tree.
    // The old copy is removed first because QFile::copy does not overwrite an existing file. An
    // empty path means the copy failed, and callers check for it before loading.
    QString copyOfOldFile() {
        const QString path = m_dir.filePath(QStringLiteral("prefs.json"));
        QFile::remove(path);
        if (!QFile::copy(kOldFile, path))
            return {};
        // The copy takes over the permissions of its source. If the source tree is read-only, the
        // copy would be too, so write access is given back here.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

private slots:
    void theOldFileReadsThroughTheTypedTable() {
        const QString path = copyOfOldFile();
        QVERIFY(!path.isEmpty());
        auto prefs = PreferenceStore::load(path);
        QCOMPARE(prefs->keys().size(), qsizetype(24));
        QCOMPARE(prefs->get(Prefs::killSwitch), true);
        QCOMPARE(prefs->get(Prefs::autoConnect), false);
        QCOMPARE(prefs->get(Prefs::selectedProtocol), QStringLiteral("Auto"));
        QCOMPARE(prefs->get(Prefs::dnsServer), QStringLiteral("Qorvane DNS"));
        QCOMPARE(prefs->get(Prefs::themeMode), QStringLiteral("amoled"));
        QCOMPARE(prefs->get(Prefs::appLanguage), QStringLiteral("ru"));
        // An entry without a fallback in the table is read as an optional, as here, while one with
        // a fallback gives the plain value, as killSwitch does above.
        QCOMPARE(prefs->get(Prefs::firstLaunchDate),
                 std::optional<QString>(QStringLiteral("2026-11-02T09:15:00.000")));
        QCOMPARE(prefs->get(Prefs::selectedPort), std::optional<qint64>(2053));
        QCOMPARE(prefs->get(Prefs::lastServerId), std::optional<QString>(QStringLiteral("de-fra-1")));
        QCOMPARE(prefs->get(Prefs::favoriteServers), (QStringList{"de-fra-1", "nl-ams-2"}));
        QCOMPARE(prefs->get(Prefs::recentServers), QStringList{"nl-ams-2"});
        QCOMPARE(prefs->get(Prefs::cacheServers), std::optional<QString>(QStringLiteral("[]")));
        QCOMPARE(prefs->get(Prefs::cacheServersTs), std::optional<qint64>(Q_INT64_C(1765000000123)));
        QCOMPARE(prefs->get(Prefs::onboardingPostLoginDone), true);
        QCOMPARE(prefs->get(Prefs::onboardingIsFirstLogin), false);
        QCOMPARE(prefs->get(Prefs::onboardingShownTooltips), QStringList{"connect"});
        QCOMPARE(prefs->get(Prefs::defaultsApplied), true);
        // Absent in the old file: the table's fallbacks.
        QCOMPARE(prefs->get(Prefs::blockTrackers), false);
        QCOMPARE(prefs->get(Prefs::showSpeedGraph), true);
        QCOMPARE(prefs->get(Prefs::successfulConnections), qint64(0));
        QCOMPARE(prefs->get(Prefs::lastSeenVersion), std::nullopt);
        // This key is read by its plain name and its own kind, which shows that such entries of an
        // old file stay readable beside the typed ones.
        QCOMPARE(prefs->getDouble(QStringLiteral("legacy_ratio")), std::optional<double>(0.75));
    }

    void aWriteThroughTheTableKeepsTheOldEntriesAndTheirFormat() {
        const QString path = copyOfOldFile();
        QVERIFY(!path.isEmpty());
        // Has to be read before the writes below, since they change the same file.
        const QJsonObject before = readJson(path);
        auto prefs = PreferenceStore::load(path);
        QVERIFY(runTask(prefs->set(Prefs::blockTrackers, true)));
        QVERIFY(runTask(prefs->set(Prefs::successfulConnections, 3)));
        QJsonObject after = readJson(path);
        QCOMPARE(after.value("version"), before.value("version"));
        QJsonObject values = after.value("values").toObject();
        // take() returns the new entry and also removes it from the object. After both are taken
        // out, what remains must equal the old values exactly, so a lost, added or reformatted old
        // entry shows up in that comparison.
        QCOMPARE(values.take("block_trackers").toObject(), (QJsonObject{{"type", "bool"}, {"value", true}}));
        QCOMPARE(values.take("successful_connections").toObject(),
                 (QJsonObject{{"type", "int"}, {"value", 3}}));
        QCOMPARE(values, before.value("values").toObject());
        // A fresh load proves that the written form is also one the store can read, not just one
        // that looks right as JSON.
        QCOMPARE(PreferenceStore::load(path)->get(Prefs::blockTrackers), true);
    }

    void aValueOfAnotherKindReadsAsTheFallback() {
        auto prefs = PreferenceStore::load(m_dir.filePath(QStringLiteral("kinds.json")));
        // The untyped setters put a value of the wrong kind under the key of a typed entry.
        // Nothing is converted when it is read: 1 does not become true, and the text "443" does
        // not become a port.
        QVERIFY(runTask(prefs->setInt(prefKey(Prefs::killSwitch), 1)));
        QVERIFY(runTask(prefs->setBool(prefKey(Prefs::themeMode), true)));
        QVERIFY(runTask(prefs->setString(prefKey(Prefs::selectedPort), QStringLiteral("443"))));
        QVERIFY(runTask(prefs->setString(prefKey(Prefs::favoriteServers), QStringLiteral("a"))));
        // This one is written with its own kind, so the stored false must come through beside the
        // entries that fall back.
        QVERIFY(runTask(prefs->setBool(prefKey(Prefs::autoReconnect), false)));
        QCOMPARE(prefs->get(Prefs::killSwitch), false);
        QCOMPARE(prefs->get(Prefs::themeMode), QStringLiteral("dark"));
        QCOMPARE(prefs->get(Prefs::selectedPort), std::nullopt);
        QCOMPARE(prefs->get(Prefs::favoriteServers), QStringList());
        QCOMPARE(prefs->get(Prefs::autoReconnect), false);
    }

    void aSeedWritesOnlyAnAbsentKey() {
        auto prefs = PreferenceStore::load(m_dir.filePath(QStringLiteral("seed.json")));
        // The 7 is of the wrong kind for this entry, so a typed read would give the fallback. For
        // a seed only the presence of the key counts, and the 7 must stay. The untyped getInt()
        // below is needed to see it.
        QVERIFY(runTask(prefs->setInt(prefKey(Prefs::dnsServer), 7)));
        // The result is true although nothing is written: a key that is already there is no
        // failure.
        QVERIFY(runTask(prefs->writeIfAbsent({Prefs::dnsServer, "1.1.1.1"})));
        QVERIFY(runTask(prefs->writeIfAbsent({Prefs::killSwitch, true})));
        QCOMPARE(prefs->getInt(prefKey(Prefs::dnsServer)), std::optional<qint64>(7));
        QCOMPARE(prefs->get(Prefs::killSwitch), true);
    }

    void manySeedsAreSavedOnceBeforeAnyoneHearsOfThem() {
        const QString path = m_dir.filePath(QStringLiteral("seeds.json"));
        auto prefs = PreferenceStore::load(path);
        QVERIFY(runTask(prefs->setInt(prefKey(Prefs::dnsServer), 7)));
        QStringList heard;
        QStringList savedAtFirstSignal;
        // The handler loads the file a second time during the first signal, so it records what was
        // on disk at that moment. If each seed were saved and announced in turn, theme_mode would
        // still be missing from that list.
        connect(prefs.get(), &PreferenceStore::valueChanged, this, [&](const QString &key) {
            if (heard.isEmpty())
                savedAtFirstSignal = PreferenceStore::load(path)->keys();
            heard << key;
        });
        // Three seeds go in, but dns_server already exists, so two changes are announced, in the
        // order of the seeds. The keys read from the file come in alphabetical order instead.
        QVERIFY(runTask(prefs->writeAllIfAbsent(
            {{Prefs::killSwitch, true}, {Prefs::dnsServer, "1.1.1.1"}, {Prefs::themeMode, "dark"}})));
        QCOMPARE(heard, (QStringList{QStringLiteral("kill_switch"), QStringLiteral("theme_mode")}));
        // One save holds every new key by the time the first change is announced.
        QCOMPARE(savedAtFirstSignal, (QStringList{QStringLiteral("dns_server"), QStringLiteral("kill_switch"),
                                                  QStringLiteral("theme_mode")}));
        QCOMPARE(prefs->getInt(prefKey(Prefs::dnsServer)), std::optional<qint64>(7));

        // Nothing absent: nothing saved or announced.
        heard.clear();
        // The seed's false differs from the stored true, so the value would change if presence
        // were not respected. The call still reports success.
        QVERIFY(runTask(prefs->writeAllIfAbsent({{Prefs::killSwitch, false}})));
        QVERIFY(heard.isEmpty());
        QCOMPARE(prefs->get(Prefs::killSwitch), true);
    }

    void manySeedsThatCannotBeSavedAreStillHeldForTheRun() {
        // An ordinary file is put where the store's path needs a directory. Saving then fails
        // whatever rights the test runs with, which taking away write permission would not ensure.
        QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto prefs = PreferenceStore::load(m_dir.filePath(QStringLiteral("blocker/prefs.json")));
        // False reports the failed save, but the values are kept in memory. The reads below must
        // give them and not the fallbacks, so "light" has to come back as the theme.
        QVERIFY(!runTask(prefs->writeAllIfAbsent({{Prefs::killSwitch, true}, {Prefs::themeMode, "light"}})));
        QCOMPARE(prefs->get(Prefs::killSwitch), true);
        QCOMPARE(prefs->get(Prefs::themeMode), QStringLiteral("light"));
    }
};

QTEST_GUILESS_MAIN(TestTypedPreferences)
#include "tst_typed_preferences.moc"
