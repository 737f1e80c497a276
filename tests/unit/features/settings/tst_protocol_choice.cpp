// The protocol screen's logic: the six cards and the pinned port, which belongs to one protocol.
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/settings/providers/protocol_choice.h"
#include "shared/models/protocol_ports.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Taps port chips and checks the pin that results, over a real preference store kept in a
// temporary file. A pin is two stored values, the port and the protocol that owns it; a tap on
// ProtocolChoice changes them, and its port, owner and marks follow the store. The tests either
// tap through ProtocolChoice or write to the store directly, then compare the two sides. The last
// table asks ProtocolPorts::owner on its own which protocol a stored pair, or a port without an
// owner, belongs to.
struct Fixture {
    // Members are built from top to bottom and destroyed in reverse, so the directory must come
    // first and choice, which is built from *prefs, last.
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    ProtocolChoice choice{*prefs};
};
} // namespace

class TestProtocolChoice : public QObject {
    Q_OBJECT
private slots:
    void chipTaps_data() {
        QTest::addColumn<int>("storedPort"); // 0: none
        QTest::addColumn<QString>("storedOwner");
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("chip");
        QTest::addColumn<int>("port"); // stored after the tap; 0: removed
        QTest::addColumn<QString>("owner");
        QTest::newRow("pin from nothing") << 0 << ""
                                          << "VLESS+Reality" << 993 << 993 << "VLESS+Reality";
        QTest::newRow("tap the pinned chip again") << 993 << "VLESS+Reality"
                                                   << "VLESS+Reality" << 993 << 0 << "";
        QTest::newRow("automatic chip removes, never 0") << 993 << "VLESS+Reality"
                                                         << "VLESS+Reality" << 0 << 0 << "";
        // Chip 0 clears only a pin that its own card owns: 993 belongs to VLESS+Reality, so
        // tapping 0 on Hysteria2 leaves both stored values alone.
        QTest::newRow("automatic chip of another card keeps it")
            << 993 << "VLESS+Reality"
            << "Hysteria2" << 0 << 993 << "VLESS+Reality";
        // The number alone does not make a chip the pinned one: 8443 is pinned for VLESS+Reality,
        // so this tap changes the owner instead of removing the port.
        QTest::newRow("same number on another card moves it") << 8443 << "VLESS+Reality"
                                                              << "Hysteria2" << 8443 << 8443 << "Hysteria2";
        QTest::newRow("wireguard's port is wireguard's") << 993 << "VLESS+Reality"
                                                         << "WireGuard" << 51820 << 51820 << "WireGuard";
        // Without a stored owner 993 counts as VLESS+Reality's, so the tap there unpins it instead
        // of pinning it afresh.
        QTest::newRow("older value without owner, tapped") << 993 << ""
                                                           << "VLESS+Reality" << 993 << 0 << "";
        QTest::newRow("the Auto card has no ports") << 0 << ""
                                                    << "Auto" << 443 << 0 << "";
    }
    void chipTaps() {
        QFETCH(int, storedPort);
        QFETCH(QString, storedOwner);
        QFETCH(QString, card);
        QFETCH(int, chip);
        QFETCH(int, port);
        QFETCH(QString, owner);
        Fixture f;
        // Port 0 and an empty owner leave their keys unwritten, so these rows start from an absent
        // key, not from a stored 0 or an empty text.
        if (storedPort)
            runTask(f.prefs->setInt(PrefKey::selectedPort, storedPort));
        if (!storedOwner.isEmpty())
            runTask(f.prefs->setString(PrefKey::selectedPortProtocol, storedOwner));
        runTask(f.choice.tapChip(card, chip));
        QCOMPARE(f.prefs->getInt(PrefKey::selectedPort).value_or(0), port);
        QCOMPARE(f.prefs->getString(PrefKey::selectedPortProtocol).value_or(QString()), owner);
        // The getters must agree with the store right after the tap, with no reload in between.
        QCOMPARE(f.choice.port(), port);
        QCOMPARE(f.choice.portProtocol(), owner);
    }

    void onlyTheOwningCardsChipIsMarked() {
        Fixture f;
        QVERIFY(!f.choice.isMarked(QStringLiteral("VLESS+Reality"), 0)); // nothing pinned: no mark at all
        QSignalSpy changed(&f.choice, &ProtocolChoice::changed);
        runTask(f.choice.tapChip(QStringLiteral("Hysteria2"), 8443));
        QVERIFY(changed.count() >= 1);
        QVERIFY(f.choice.isMarked(QStringLiteral("Hysteria2"), 8443));
        QVERIFY(!f.choice.isMarked(QStringLiteral("VLESS+Reality"), 8443));
        // A port written elsewhere shows at once; an older value goes to the first card offering it.
        runTask(f.prefs->remove(PrefKey::selectedPortProtocol));
        // Both cards offer 8443. With the owner gone the mark moves to VLESS+Reality, which stands
        // earlier in the card order.
        QVERIFY(f.choice.isMarked(QStringLiteral("VLESS+Reality"), 8443));
        QVERIFY(!f.choice.isMarked(QStringLiteral("Hysteria2"), 8443));
        // No owner is stored at this point, so the mark can only come from matching 51821 against
        // the cards' ports.
        runTask(f.prefs->setInt(PrefKey::selectedPort, 51821));
        QVERIFY(f.choice.isMarked(QStringLiteral("AmneziaWG"), 51821));
    }

    void cardsFollowTheTableAndEveryIdReadsBackAsItsProtocol() {
        const QVariantList cards = ProtocolChoice::cards();
        QStringList ids;
        for (const QVariant &card : cards)
            ids << card.toMap().value(QStringLiteral("id")).toString();
        QCOMPARE(ids, (QStringList{"Auto", "VLESS+Reality", "Hysteria2", "CDN", "WireGuard", "AmneziaWG"}));
        QVERIFY(cards.first().toMap().value(QStringLiteral("ports")).toList().isEmpty());
        // Starts at 1 because card 0 is Auto, which has no ports. From there card i must stand for
        // kAllVpnProtocols[i], so the two orders have to stay the same.
        for (qsizetype i = 1; i < cards.size(); ++i) {
            const QVariantMap card = cards.at(i).toMap();
            const QVariantList ports = card.value(QStringLiteral("ports")).toList();
            QVERIFY(ports.size() >= 2);
            // The automatic chip, port 0, leads the list, so a size of at least 2 means one real
            // port or more.
            QCOMPARE(ports.first().toMap().value(QStringLiteral("port")).toInt(), 0);
            QVERIFY(ports.first().toMap().value(QStringLiteral("isDefault")).toBool());
            QCOMPARE(card.value(QStringLiteral("pros")).toStringList().size(), 4);
            QCOMPARE(card.value(QStringLiteral("cons")).toStringList().size(), 2);
            // The stored identifier is the display name the whole client reads.
            QCOMPARE(vpnProtocolFromDisplayName(card.value(QStringLiteral("id")).toString()),
                     std::optional<VpnProtocol>(kAllVpnProtocols[i]));
        }
    }

    void ownerOfAStoredPort_data() {
        QTest::addColumn<qint64>("port");
        QTest::addColumn<QString>("stored"); // "-": none stored
        QTest::addColumn<int>("owner");      // -1: applies nowhere
        QTest::newRow("named") << qint64(443) << "CDN" << int(VpnProtocol::Cdn);
        QTest::newRow("older 443 is VLESS's") << qint64(443) << "-" << int(VpnProtocol::VlessReality);
        QTest::newRow("older 4443 is Hysteria2's") << qint64(4443) << "-" << int(VpnProtocol::Hysteria2);
        QTest::newRow("older 51821 is AmneziaWG's") << qint64(51821) << "-" << int(VpnProtocol::AmneziaWg);
        QTest::newRow("older unknown port stays on VLESS")
            << qint64(2053) << "-" << int(VpnProtocol::VlessReality);
        QTest::newRow("not a port") << qint64(0) << "-" << -1;
        // 70000 is above 65535, the highest port number, so a valid owner name does not help.
        QTest::newRow("too large") << qint64(70000) << "WireGuard" << -1;
        // A stored name that is not a protocol gives no owner; it does not fall back to the card
        // that offers 443, as an absent name does.
        QTest::newRow("unknown name") << qint64(443) << "Gopher" << -1;
        QTest::newRow("Auto owns no port") << qint64(443) << "Auto" << -1;
    }
    void ownerOfAStoredPort() {
        QFETCH(qint64, port);
        QFETCH(QString, stored);
        QFETCH(int, owner);
        // An absent name and an unknown one end differently, so "-" becomes nullopt while other
        // text is passed on as stored.
        const auto got =
            ProtocolPorts::owner(port, stored == u"-" ? std::nullopt : std::optional<QString>(stored));
        QCOMPARE(got ? int(*got) : -1, owner);
    }
};

QTEST_GUILESS_MAIN(TestProtocolChoice)
#include "tst_protocol_choice.moc"
