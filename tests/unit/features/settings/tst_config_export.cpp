// The exported configuration: members, their order and kinds, the two-space layout, and the file
// written into a private folder.
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/settings/services/config_export.h"
#include "features/settings/services/config_export_error.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The 89 milliseconds show that the fraction is padded to three digits, ".089". No time zone is
// given, and the exported text carries none.
const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
// Qt can also report permission bits for the current user. Masking with these nine bits keeps
// those out of the comparisons.
const QFile::Permissions kOwnerGroupOther = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Picks the lines that begin with two spaces and a quote, and takes the text from index 3 up to
// the next quote. In the line for "kill_switch" that quote is at index 14, so 11 characters are
// taken. This relies on a flat document with one member per line; line breaks inside a value are
// escaped in JSON and cannot start a false member.
QStringList memberNames(const QByteArray &document) {
    // Parsers sort an object's members: the order is read from the text.
    QStringList names;
    for (const QByteArray &line : document.split('\n')) {
        if (line.startsWith("  \""))
            names << QString::fromUtf8(line.mid(3, line.indexOf('"', 3) - 3));
    }
    return names;
}
} // namespace

class TestConfigExport : public QObject {
    Q_OBJECT
private:
    // Qt Test uses one object for all test functions, so this folder and what is written into it
    // carry over from one test to the next.
    QTemporaryDir m_dir;
    // Removes the file left by the previous test before loading, so a test starts without stored
    // keys. Otherwise keys set elsewhere would turn up in its export.
    std::unique_ptr<PreferenceStore> store() {
        QFile::remove(m_dir.filePath(QStringLiteral("prefs.json")));
        return PreferenceStore::load(m_dir.filePath(QStringLiteral("prefs.json")));
    }

private slots:
    // Compares the whole text, which also fixes the layout: no line break after the closing brace,
    // and no members for keys that were not stored.
    void onlyStoredKeysAfterTheTwoFixedMembers() {
        auto prefs = store();
        runTask(prefs->setBool(PrefKey::killSwitch, true));
        runTask(prefs->setString(PrefKey::lastServerId, QStringLiteral("de1"))); // not exported
        const QByteArray doc = ConfigExport::exportConfig(*prefs, kNow);
        QCOMPARE(doc, QByteArray("{\n"
                                 "  \"_schema\": 1,\n"
                                 "  \"_exportedAt\": \"2026-03-04T05:06:07.089\",\n"
                                 "  \"kill_switch\": true\n"
                                 "}"));
    }

    void everyKeyInItsOrderWithItsKind() {
        auto prefs = store();
        // Written in another order than the document's.
        runTask(prefs->setBool(PrefKey::settingsAdvancedMode, true));
        // The 23 exported settings are written in exactly the reverse of the expected order, so an
        // export that followed the order of writing would fail.
        runTask(prefs->setBool(PrefKey::startOnBoot, false));
        runTask(prefs->setBool(PrefKey::showSpeedGraph, true));
        runTask(prefs->setString(PrefKey::ipRotationInterval, QStringLiteral("1h")));
        runTask(prefs->setBool(PrefKey::ipRotation, true));
        // The value is itself JSON text, with quotes and a non-ASCII letter. It has to survive
        // being escaped a second time inside the exported document.
        runTask(prefs->setString(PrefKey::trustedNetworks,
                                 QStringLiteral("[\"Home\",\"Caf\u00e9 \\\"Nord\\\"\"]")));
        runTask(prefs->setBool(PrefKey::splitTunneling, false));
        runTask(prefs->setBool(PrefKey::notifAppUpdates, true));
        runTask(prefs->setBool(PrefKey::notifServerMaintenance, false));
        runTask(prefs->setBool(PrefKey::notifTrafficAlerts, true));
        runTask(prefs->setBool(PrefKey::notifInsecureWifi, true));
        runTask(prefs->setBool(PrefKey::notifications, true));
        runTask(prefs->setString(PrefKey::language, QStringLiteral("fa")));
        runTask(prefs->setString(PrefKey::themeMode, QStringLiteral("amoled")));
        runTask(prefs->setBool(PrefKey::blockMalware, true));
        runTask(prefs->setBool(PrefKey::blockTrackers, false));
        runTask(prefs->setBool(PrefKey::blockAds, true));
        runTask(prefs->setString(PrefKey::dnsServer, QStringLiteral("94.140.14.14")));
        runTask(prefs->setInt(PrefKey::selectedPort, 443));
        runTask(prefs->setString(PrefKey::selectedProtocol, QStringLiteral("VLESS+Reality")));
        runTask(prefs->setBool(PrefKey::autoReconnect, true));
        runTask(prefs->setBool(PrefKey::autoConnect, false));
        runTask(prefs->setBool(PrefKey::killSwitch, true));
        runTask(prefs->setBool(PrefKey::darkMode, false)); // read by the settings, not exported
        const QByteArray doc = ConfigExport::exportConfig(*prefs, kNow);
        // The two fixed members come first, then the 23 settings. The dark mode value stored above
        // must not appear.
        QCOMPARE(memberNames(doc), (QStringList{"_schema",
                                                "_exportedAt",
                                                "kill_switch",
                                                "auto_connect",
                                                "auto_reconnect",
                                                "selected_protocol",
                                                "selected_port",
                                                "dns_server",
                                                "block_ads",
                                                "block_trackers",
                                                "block_malware",
                                                "theme_mode",
                                                "language",
                                                "notifications",
                                                "notif_insecure_wifi",
                                                "notif_traffic_alerts",
                                                "notif_server_maintenance",
                                                "notif_app_updates",
                                                "split_tunneling",
                                                "trusted_networks",
                                                "ip_rotation",
                                                "ip_rotation_interval",
                                                "show_speed_graph",
                                                "start_on_boot",
                                                "settings_advanced_mode"}));
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(doc, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        // The port has to be a JSON number; the text "443" would fail here.
        QVERIFY(object.value("selected_port").isDouble());
        QCOMPARE(object.value("selected_port").toInt(), 443);
        QVERIFY(object.value("trusted_networks").isString()); // the stored text, not an array
        // Parsing the inner text a second time shows that both levels of escaping were undone
        // correctly: the second name comes back with its quotes and its accent.
        const QJsonArray trusted =
            QJsonDocument::fromJson(object.value("trusted_networks").toString().toUtf8()).array();
        QCOMPARE(trusted.size(), 2);
        QCOMPARE(trusted.at(1).toString(), QStringLiteral("Caf\u00e9 \"Nord\""));
        QCOMPARE(object.value("_schema").toInt(), 1);
        QCOMPARE(object.value("kill_switch").toBool(), true);
        QCOMPARE(object.value("language").toString(), QStringLiteral("fa"));
        QVERIFY(!object.contains("dark_mode"));
        // The parsed object says nothing about spacing, so the indentation is checked on the raw
        // text.
        QVERIFY(doc.contains("\n  \"selected_port\": 443,\n")); // two spaces, nothing nested
    }

    // A stored value of the wrong kind must stop the export instead of being converted or left
    // out, since either would give a file that does not match the settings.
    void wrongKindFailsTheExport_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("text where a bool belongs") << "kill_switch";
        QTest::newRow("text where a number belongs") << "selected_port";
        QTest::newRow("bool where a text belongs") << "dns_server";
    }
    void wrongKindFailsTheExport() {
        QFETCH(QString, key);
        auto prefs = store();
        // The text "443" serves both text rows. For the port it is a readable number, so the row
        // also shows that numeric text is not accepted as a number.
        if (key == u"dns_server")
            runTask(prefs->setBool(key, true));
        else
            runTask(prefs->setString(key, QStringLiteral("443")));
        QVERIFY_THROWS_EXCEPTION(ConfigExportError, ConfigExport::exportConfig(*prefs, kNow));
        QVERIFY_THROWS_EXCEPTION(ConfigExportError,
                                 ConfigExport::writeConfigFile(*prefs, m_dir.filePath("out"), kNow));
        // The failure must come before a file is left at the destination, where a partial export
        // could be mistaken for a good one.
        QVERIFY(!QFile::exists(m_dir.filePath("out/qorvane_config.json")));
    }

    void fileIsPrivateAndASecondExportReplacesTheFirst() {
        auto prefs = store();
        runTask(prefs->setBool(PrefKey::killSwitch, true));
        // Neither "cache" nor "export" has been made by this test, so the export has to create the
        // folders it needs.
        const QString dir = m_dir.filePath(QStringLiteral("cache/export"));
        const QString path = ConfigExport::writeConfigFile(*prefs, dir, kNow);
        QCOMPARE(path, dir + QStringLiteral("/qorvane_config.json"));
        // The folder is open to its owner alone, and the file below also lacks the execute bit.
        // Both matter because the export reveals the user's settings.
        QCOMPARE(QFileInfo(dir).permissions() & kOwnerGroupOther,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(QFileInfo(path).permissions() & kOwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
        runTask(prefs->setBool(PrefKey::killSwitch, false));
        // One second later the time reads 05:06:08.089 instead of 05:06:07.089. Together with the
        // switched-off value this proves that the content was replaced, while the returned path
        // stays the same.
        QCOMPARE(ConfigExport::writeConfigFile(*prefs, dir, kNow.addSecs(1)), path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray second = file.readAll();
        QVERIFY(second.contains("\"kill_switch\": false"));
        QVERIFY(second.contains("05:06:08.089"));
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"qorvane_config.json"}); // nothing left over
        // An existing folder that others could read is closed again.
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                       QFile::ExeOther);
        // The folder already exists here and has been opened to others. Setting permissions only
        // on creation would leave it that way, so the export has to apply them on later runs too.
        ConfigExport::writeConfigFile(*prefs, dir, kNow);
        QCOMPARE(QFileInfo(dir).permissions() & kOwnerGroupOther,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The app's own cache, never the temporary folder every user shares.
    void privateFolderIsTheAppsOwn() {
        // Both sides ask Qt for the cache location, so the test holds on any platform without
        // naming a fixed path.
        const QString dir = ConfigExport::privateDir();
        QCOMPARE(dir,
                 QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/export"));
        QVERIFY(QDir(dir) != QDir(QDir::tempPath()));
    }
};

// Preferences, files and JSON need no GUI, so the tests run under a plain QCoreApplication.
QTEST_GUILESS_MAIN(TestConfigExport)
#include "tst_config_export.moc"
