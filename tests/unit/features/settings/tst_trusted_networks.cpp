// The trusted Wi-Fi list: trimmed, no exact duplicates, stored whole as a JSON array text; the
// current network is offered only on Wi-Fi, when the engine names it and the list lacks it.
#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/settings/providers/trusted_networks_notifier.h"
#include "support/fake_connectivity.h"
#include "support/fake_vpn_engine.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// The member order matters: the store's path comes from dir, and the engine is built on clock. The
// notifier is declared last, so it is destroyed first, while the store, engine and connectivity it
// was given still exist.
struct Fixture {
    ManualClock clock;
    QTemporaryDir dir;
    // The temporary folder is new, so no preference file is there yet and the key starts out
    // absent.
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    FakeVpnEngine engine{clock};
    FakeConnectivity connectivity;
    std::unique_ptr<TrustedNetworksNotifier> notifier;

    // Kept apart from construction so a test can first set the stored text, the connection and the
    // engine's answers. A second call would replace the notifier and leave earlier references
    // dangling.
    TrustedNetworksNotifier &start() {
        notifier = std::make_unique<TrustedNetworksNotifier>(*prefs, engine, connectivity);
        return *notifier;
    }
    // The mark "-" stands for an absent key, which keeps it apart from "[]", the text of a list
    // that was emptied.
    QString stored() const {
        return prefs->getString(PrefKey::trustedNetworks).value_or(QStringLiteral("-"));
    }
};
} // namespace

class TestTrustedNetworks : public QObject {
    Q_OBJECT
private slots:
    // Text of the wrong shape reads as an empty list, and it is all or nothing: in ["Home",3] the
    // number spoils the whole array, so "Home" is not kept either.
    void storedTextReads_data() {
        QTest::addColumn<QString>("stored"); // "-": absent
        QTest::addColumn<QStringList>("names");
        QTest::newRow("absent") << "-" << QStringList{};
        QTest::newRow("array") << R"(["Home","Office"])" << QStringList{"Home", "Office"};
        QTest::newRow("corrupt") << R"(["Home")" << QStringList{};
        QTest::newRow("object") << R"({"a":"Home"})" << QStringList{};
        QTest::newRow("a number inside") << R"(["Home",3])" << QStringList{};
    }
    void storedTextReads() {
        QFETCH(QString, stored);
        QFETCH(QStringList, names);
        Fixture f;
        if (stored != u"-")
            runTask(f.prefs->setString(PrefKey::trustedNetworks, stored));
        // The names are there straight after construction; no load has to be awaited.
        QCOMPARE(f.start().networks(), names);
    }

    void addTrimsAndKeepsOneOfEach() {
        Fixture f;
        TrustedNetworksNotifier &n = f.start();
        runTask(n.add(QStringLiteral("  Home  ")));
        QCOMPARE(f.stored(), QStringLiteral(R"(["Home"])"));
        runTask(f.prefs->remove(PrefKey::trustedNetworks)); // shows whether the next add writes
        runTask(n.add(QStringLiteral("Home ")));
        // "Home " trims to a name still held in memory and the blanks trim to nothing, so neither
        // call may write. Had one written, the key removed above would be back as ["Home"] instead
        // of absent.
        runTask(n.add(QStringLiteral("   ")));
        QCOMPARE(f.stored(), QStringLiteral("-"));
        runTask(n.add(QStringLiteral("home"))); // another letter case is another network
        // The quotes must be escaped in JSON and the accented letter must survive the encoding, so
        // the check below goes through decode rather than comparing exact text.
        runTask(n.add(QStringLiteral("Café \"5G\"")));
        QCOMPARE(n.networks(), (QStringList{"Home", "home", "Café \"5G\""}));
        QCOMPARE(TrustedNetworksNotifier::decode(f.prefs->getString(PrefKey::trustedNetworks)), n.networks());
    }

    void removingTheLastStoresAnEmptyArray() {
        Fixture f;
        runTask(f.prefs->setString(PrefKey::trustedNetworks, QStringLiteral(R"(["Home"])")));
        TrustedNetworksNotifier &n = f.start();
        runTask(n.remove(QStringLiteral("Office"))); // nothing removed, still written
        QCOMPARE(n.networks(), QStringList{"Home"});
        runTask(n.remove(QStringLiteral("Home")));
        QVERIFY(n.networks().isEmpty());
        // The key stays, holding an empty array; it is not removed along with the last name.
        QCOMPARE(f.stored(), QStringLiteral("[]"));
    }

    // The refused texts are paired with an empty list, so the refusal must come from the text
    // itself and not from a match. In the trailing blank row "Home " counts as "Home", so the
    // comparison has to use the trimmed name.
    void currentNetworkOffer_data() {
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<QString>("ssid"); // "-": the engine fails
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("offered");
        QTest::newRow("new network") << true << "Cafe" << QStringList{"Home"} << true;
        QTest::newRow("already trusted") << true << "Home" << QStringList{"Home"} << false;
        QTest::newRow("trailing blank, already trusted") << true << "Home " << QStringList{"Home"} << false;
        QTest::newRow("wired") << false << "Cafe" << QStringList{} << false;
        QTest::newRow("unknown ssid") << true << "<unknown ssid>" << QStringList{} << false;
        QTest::newRow("0x") << true << "0x" << QStringList{} << false;
        QTest::newRow("empty") << true << "" << QStringList{} << false;
        QTest::newRow("engine fails") << true << "-" << QStringList{} << false;
    }
    void currentNetworkOffer() {
        QFETCH(bool, wifi);
        QFETCH(QString, ssid);
        QFETCH(QStringList, list);
        QFETCH(bool, offered);
        Fixture f;
        f.connectivity.setKinds(Connectivity::Kinds{wifi ? ConnectionKind::wifi : ConnectionKind::ethernet});
        // The failing call must be absorbed by detectCurrentNetwork(): nothing below catches, so
        // an exception would fail the row instead of just giving no offer.
        if (ssid == u"-")
            f.engine.failures.insert(QStringLiteral("getCurrentSsid"), FakeVpnEngine::Failure::NoEngine);
        else
            f.engine.results.insert(QStringLiteral("getCurrentSsid"), ssid);
        // Written before start(), because the notifier takes its list from the store when it is
        // built.
        runTask(f.prefs->setString(PrefKey::trustedNetworks, TrustedNetworksNotifier::encode(list)));
        TrustedNetworksNotifier &n = f.start();
        runTask(n.detectCurrentNetwork());
        QCOMPARE(n.offerCurrent(), offered);
        // On the wired row an answer is ready, yet the engine must not even be asked for the name.
        QCOMPARE(f.engine.otherMethods.contains(QStringLiteral("getCurrentSsid")), wifi);
        if (offered) {
            // Adds the detected name through the normal path; the offer must follow the list
            // without another detection.
            runTask(n.add(n.currentNetwork()));
            QVERIFY(!n.offerCurrent()); // the tile goes once the list holds the name
        }
    }
};

// The notifier needs no window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestTrustedNetworks)
#include "tst_trusted_networks.moc"
