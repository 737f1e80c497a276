/*
 * Checks PreferenceStore from the outside: through its typed setters and getters, the JSON file
 * behind it and the entries it leaves in the debug log. Tests that touch the disk each use a
 * temporary folder of their own, so no stored value passes from one to the next. What was
 * persisted is judged by loading a second store from the same path, not by asking the one that
 * wrote. Writes are tasks that runTask drives to their end, and their bool result tells whether
 * the save worked. The log is shared by the whole process, so tests that search it clear it first.
 */
#include "core/errors/unimplemented_error.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "support/test_support.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The mask keeps the setuid, setgid and sticky bits beside the nine permission bits, so a
// comparison with 0600 also fails when one of those is set. A failed stat gives 0, which matches
// neither mode expected below, so a missing file fails the check.
mode_t modeOf(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// The tag must match exactly, the message only in part, and both within the same entry.
bool logHas(const QString &tag, const QString &messagePart) {
    for (const LogEntry &entry : DebugLog::instance().entries()) {
        if (entry.tag == tag && entry.message.contains(messagePart))
            return true;
    }
    return false;
}

} // namespace

class TestPreferenceStore : public QObject {
    Q_OBJECT
private slots:
    void readingWithoutInjectionFailsWithNotInitialised() {
        AppScope scope;
        // The second round shows that a failed read leaves nothing cached in the scope: it has to
        // throw again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                scope.get<PreferenceStore>();
                QFAIL("reading the provider without injection must fail");
            } catch (const UnimplementedError &error) {
                QVERIFY(error.message().contains(QStringLiteral("not yet initialised")));
            }
        }
    }

    void injectedStoreIsTheSameObjectForEveryReader() {
        QTemporaryDir dir;
        AppScope scope;
        auto loaded = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        // The address is taken before the move, because `loaded` is null once the scope owns the
        // store.
        PreferenceStore *raw = loaded.get();
        scope.override<PreferenceStore>(std::move(loaded));
        QCOMPARE(&scope.get<PreferenceStore>(), raw);
        QCOMPARE(&scope.get<PreferenceStore>(), raw);
    }

    void everyKindSurvivesAReloadAndStaysItsKind() {
        QTemporaryDir dir;
        // The `sub` folder does not exist yet, so saving has to create it.
        const QString path = dir.filePath(QStringLiteral("sub/prefs.json"));
        {
            // This store is destroyed at the end of the block, so the values compared below can
            // only come from the file.
            auto store = PreferenceStore::load(path);
            QVERIFY(runTask(store->setBool(PrefKey::killSwitch, true)));
            QVERIFY(runTask(store->setInt(PrefKey::selectedPort, 443)));
            QVERIFY(runTask(store->setInt(PrefKey::cacheServersTs, Q_INT64_C(1765000000123))));
            // A double cannot hold this number: passed through one, it would come back as
            // 9007199254740992 and the comparison after the reload would fail.
            QVERIFY(runTask(store->setInt(QStringLiteral("big"), Q_INT64_C(9007199254740993)))); // 2^53 + 1
            // A real without a fraction is the hard case: a file that kept the bare number 5 could
            // not tell it from an integer.
            QVERIFY(runTask(store->setDouble(QStringLiteral("ratio"), 5.0)));
            QVERIFY(runTask(store->setDouble(QStringLiteral("pi"), 3.14159)));
            QVERIFY(runTask(store->setString(PrefKey::selectedProtocol, QStringLiteral("5"))));
            QVERIFY(runTask(store->setString(QStringLiteral("empty"), QString())));
            QVERIFY(runTask(
                store->setStringList(PrefKey::favoriteServers,
                                     QStringList{QStringLiteral("de-1"), QString(), QStringLiteral("é")})));
            QVERIFY(runTask(store->setStringList(PrefKey::recentServers, QStringList{})));
        }
        auto store = PreferenceStore::load(path);
        QCOMPARE(store->getBool(PrefKey::killSwitch), std::optional<bool>(true));
        QCOMPARE(store->getInt(PrefKey::selectedPort), std::optional<qint64>(443));
        QCOMPARE(store->getInt(PrefKey::cacheServersTs), std::optional<qint64>(Q_INT64_C(1765000000123)));
        QCOMPARE(store->getInt(QStringLiteral("big")), std::optional<qint64>(Q_INT64_C(9007199254740993)));
        QCOMPARE(store->getDouble(QStringLiteral("ratio")), std::optional<double>(5.0));
        QCOMPARE(store->getDouble(QStringLiteral("pi")), std::optional<double>(3.14159));
        QCOMPARE(store->getString(PrefKey::selectedProtocol), std::optional<QString>(QStringLiteral("5")));
        // A null and an empty QString compare equal, so this tells a stored empty text from a
        // missing key, not null from empty.
        QCOMPARE(store->getString(QStringLiteral("empty")), std::optional<QString>(QString()));
        QCOMPARE(
            store->getStringList(PrefKey::favoriteServers),
            std::optional<QStringList>(QStringList{QStringLiteral("de-1"), QString(), QStringLiteral("é")}));
        QCOMPARE(store->getStringList(PrefKey::recentServers), std::optional<QStringList>(QStringList{}));

        // The kinds stay apart: a real 5.0 is no integer, an integer no real, the text "5" no number.
        QCOMPARE(store->kindOf(QStringLiteral("ratio")), std::optional(PreferenceStore::Kind::Real));
        QCOMPARE(store->getInt(QStringLiteral("ratio")), std::nullopt);
        QCOMPARE(store->getDouble(PrefKey::selectedPort), std::nullopt);
        QCOMPARE(store->getInt(PrefKey::selectedProtocol), std::nullopt);
        QCOMPARE(store->getString(PrefKey::killSwitch), std::nullopt);
        // Ten distinct keys were written; the reads with the wrong kind above neither add nor drop
        // one.
        QCOMPARE(store->keys().size(), 10);
    }

    void removeAndClearArePersisted() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.json"));
        auto store = PreferenceStore::load(path);
        runTask(store->setBool(PrefKey::blockAds, true));
        runTask(store->setString(PrefKey::lastServerId, QStringLiteral("s1")));
        QVERIFY(runTask(store->remove(PrefKey::blockAds)));
        QVERIFY(!store->containsKey(PrefKey::blockAds));
        // Removing a key that was never set counts as success.
        QVERIFY(runTask(store->remove(QStringLiteral("never-there"))));
        // The first store is still alive here, so the file must be up to date as soon as the task
        // has ended.
        QCOMPARE(PreferenceStore::load(path)->keys(), QStringList{PrefKey::lastServerId});
        QVERIFY(runTask(store->clear()));
        QVERIFY(PreferenceStore::load(path)->keys().isEmpty());
    }

    void changeSignalFiresOnlyWhenAValueChanges() {
        QTemporaryDir dir;
        auto store = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        QSignalSpy spy(store.get(), &PreferenceStore::valueChanged);
        runTask(store->setBool(PrefKey::killSwitch, true));
        runTask(store->setBool(PrefKey::killSwitch, true));
        runTask(store->setInt(PrefKey::killSwitch, 1)); // a different kind is a different value
        runTask(store->remove(PrefKey::killSwitch));
        runTask(store->remove(PrefKey::killSwitch));
        // Three of the five calls change something: the first set, the switch from true to the
        // integer 1, and the first remove. The repeated set and the second remove stay silent.
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(0).toString(), QString::fromLatin1(PrefKey::killSwitch));
    }

    void nonFiniteRealIsRefusedAndNothingChanges() {
        QTemporaryDir dir;
        auto store = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        // JSON has no number for infinity. Unlike a save that fails on disk, this refusal must
        // also leave the value in memory untouched.
        QVERIFY(!runTask(store->setDouble(QStringLiteral("x"), std::numeric_limits<double>::infinity())));
        QVERIFY(!store->containsKey(QStringLiteral("x")));
    }

    void unreadableContentLoadsAsEmptyAndIsLogged_data() {
        QTest::addColumn<QByteArray>("content");
        // The rows fail at different depths: text cut off in the middle, valid JSON with the wrong
        // root, and a right root whose `values` has the wrong type.
        QTest::newRow("not JSON") << QByteArray("{\"version\":1,\"values\":{\"kill_switch\":");
        QTest::newRow("JSON array") << QByteArray("[1,2]");
        QTest::newRow("values not an object") << QByteArray("{\"version\":1,\"values\":[]}");
        // The length is given because the content starts with a zero byte, where a constructor
        // that looks for the terminator would stop and yield an empty array.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe garbage", 12);
    }
    void unreadableContentLoadsAsEmptyAndIsLogged() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // With the log emptied here, the entry found below must come from this load.
        DebugLog::instance().clear();
        auto store = PreferenceStore::load(path);
        QVERIFY(store->keys().isEmpty());
        QVERIFY(logHas(QStringLiteral("PREFS"), QStringLiteral("corruptas")));
        // The store stays usable and the next write replaces the broken file.
        QVERIFY(runTask(store->setBool(PrefKey::tutorialDone, true)));
        QCOMPARE(PreferenceStore::load(path)->getBool(PrefKey::tutorialDone), std::optional<bool>(true));
    }

    void entriesOfUnknownShapeAreSkippedOthersKept() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only `a` and `e` have a value that fits their type. `b` holds text, `c` has a number
        // among its texts, `d` has a fraction, and `f` is not an object at all.
        file.write(R"({"version":1,"values":{
            "a":{"type":"bool","value":true},
            "b":{"type":"int","value":"7"},
            "c":{"type":"textList","value":["x",3]},
            "d":{"type":"int","value":7.5},
            "e":{"type":"int","value":7},
            "f":"plain"}})");
        file.close();
        DebugLog::instance().clear();
        auto store = PreferenceStore::load(path);
        // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
        // comma inside the braces.
        QCOMPARE(store->keys(), (QStringList{QStringLiteral("a"), QStringLiteral("e")}));
        QCOMPARE(store->getInt(QStringLiteral("e")), std::optional<qint64>(7));
        QVERIFY(logHas(QStringLiteral("PREFS"), QStringLiteral("omitidas")));
    }

    void fileIsOwnerOnlyInsideAnOwnerOnlyFolder() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("qorvane"));
        const QString path = folder + QStringLiteral("/prefs.json");
        auto store = PreferenceStore::load(path);
        QVERIFY(runTask(store->setString(PrefKey::themeMode, QStringLiteral("dark"))));
        QCOMPARE(modeOf(path), mode_t(0600));
        QCOMPARE(modeOf(folder), mode_t(0700));
        // A file that an older run left readable by others is tightened by the next save.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        // The value differs from the stored one, so the check does not depend on whether an equal
        // value would be written again.
        QVERIFY(runTask(store->setString(PrefKey::themeMode, QStringLiteral("light"))));
        QCOMPARE(modeOf(path), mode_t(0600));
    }

    void failedSaveReportsFalseButKeepsTheValueForTheRun() {
        QTemporaryDir dir;
        // The parent of the file is a regular file, so the folder cannot be made.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A regular file in the folder's place stops even root, whereas a read-only folder would
        // not.
        auto store = PreferenceStore::load(dir.filePath(QStringLiteral("blocker/prefs.json")));
        QVERIFY(!runTask(store->setBool(PrefKey::killSwitch, true)));
        // The setter's false speaks of the disk only; the new value is already in memory and stays
        // readable.
        QCOMPARE(store->getBool(PrefKey::killSwitch), std::optional<bool>(true));
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestPreferenceStore)
#include "tst_preference_store.moc"
