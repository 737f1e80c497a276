// The DNS screen's logic: which option a stored text opens as, which typed texts are addresses,
// what reaches the store and the engine, and the real timed lookup of "Test DNS" against a
// loopback responder.
#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/settings/providers/dns_choice.h"
#include "features/settings/providers/dns_probe.h"
#include "features/settings/providers/settings_notifier.h"
#include "shared/services/kill_switch.h"
#include "support/fake_vpn_engine.h"
#include "support/test_support.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <tuple>

using namespace std::chrono_literals;
using Outcome = DnsProbe::Outcome;

namespace {

// Answers every query on 127.0.0.1 as told: an address, an error code, or nothing at all.
class LoopbackDns : public QObject {
public:
    // Silent queries are still counted, so a test can tell "asked but not answered" from "not
    // asked". WrongId sends an otherwise good answer whose id differs from the query's in its
    // first byte.
    enum class Mode { Address, ServerFailure, Silent, WrongId };
    Mode mode = Mode::Address;
    int queries = 0;
    QByteArray lastQuery;
    bool hold = false; // keep the answer until release()

    // Held answers leave through the same socket the queries came to, so their source address and
    // port are those the probe asked. The list is emptied afterwards so that a second call does
    // not send them again.
    void release() {
        for (const auto &[out, to, port] : held)
            socket.writeDatagram(out, to, port);
        held.clear();
    }

    LoopbackDns() {
        // Port 0 lets the system pick a free port, so tests running side by side do not collide.
        // The probe must be given the result through port().
        socket.bind(QHostAddress::LocalHost, 0);
        connect(&socket, &QUdpSocket::readyRead, this, [this] {
            // One readyRead can stand for several datagrams, and the signal may not come again
            // while some are left unread, so the queue is drained here.
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram in = socket.receiveDatagram();
                // Counted before the mode is looked at. The tests wait on this number to know that
                // a query has really arrived.
                ++queries;
                lastQuery = in.data();
                if (mode == Mode::Silent)
                    continue;
                // The reply starts as a copy of the query, which keeps its id and its question as
                // a DNS answer needs. The code below then changes just the header bytes and
                // appends the record.
                QByteArray out = in.data();
                if (mode == Mode::WrongId)
                    out[0] = char(out[0] ^ 0x55);
                // These two bytes hold the DNS header flags. The first marks the message as a
                // response; the low four bits of the second are the result code, 0 for success and
                // 2 for a server failure.
                out[2] = char(0x81);
                out[3] = char(mode == Mode::ServerFailure ? 0x82 : 0x80);
                if (mode != Mode::ServerFailure) {
                    out[7] = 1; // one answer: example.com A 192.0.2.1
                    out.append(QByteArray::fromHex("c00c000100010000003c0004c0000201"));
                }
                if (hold)
                    held.append({out, in.senderAddress(), quint16(in.senderPort())});
                else
                    socket.writeDatagram(out, in.senderAddress(), quint16(in.senderPort()));
            }
        });
    }
    quint16 port() const { return socket.localPort(); }

private:
    QUdpSocket socket;
    // Finished replies, each with the address and port of its asker, because the incoming datagram
    // is gone by the time release() runs.
    QList<std::tuple<QByteArray, QHostAddress, quint16>> held;
};

// The members are built in the order written and several take references to earlier ones: the kill
// switch needs the store and the engine, the settings need those three, and the choice needs the
// settings. Moving a member above one it refers to would hand out a reference to an object not yet
// built.
struct SettingsFixture {
    ManualClock clock;
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    FakeVpnEngine engine{clock};
    KillSwitch killSwitch{*prefs, engine};
    SettingsNotifier settings{*prefs, killSwitch, engine};
    DnsChoice choice{settings};

    // The server arguments of the setDns calls, in call order and with repeats kept, so comparing
    // the whole list also catches a call too many.
    QStringList dnsSent() const {
        QStringList out;
        for (const auto &call : engine.invocations) {
            if (call.method == u"setDns")
                out << call.args.value(QStringLiteral("server")).toString();
        }
        return out;
    }
};

} // namespace

class TestDnsChoice : public QObject {
    Q_OBJECT
private slots:
    // Matching is exact: a leading blank or another letter case makes a known text custom. Custom
    // text passes through addressFor unchanged, while the seed label is turned into the address it
    // stands for, 10.0.0.1.
    void storedTextOpensAsOption_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("address");
        QTest::newRow("cloudflare") << "1.1.1.1"
                                    << "cloudflare"
                                    << "1.1.1.1";
        QTest::newRow("adguard") << "94.140.14.14"
                                 << "adguard"
                                 << "94.140.14.14";
        QTest::newRow("the first-run seed") << "Qorvane DNS"
                                            << "qorvane"
                                            << "10.0.0.1";
        QTest::newRow("leading blank is custom") << " 8.8.8.8"
                                                 << "custom"
                                                 << " 8.8.8.8";
        QTest::newRow("own address") << "192.168.1.1"
                                     << "custom"
                                     << "192.168.1.1";
        QTest::newRow("empty") << ""
                               << "custom"
                               << "";
        QTest::newRow("label in other case") << "qorvane dns"
                                             << "custom"
                                             << "qorvane dns";
    }
    void storedTextOpensAsOption() {
        QFETCH(QString, stored);
        QFETCH(QString, id);
        QFETCH(QString, address);
        QCOMPARE(DnsChoice::idForAddress(stored), id);
        QCOMPARE(DnsChoice::addressFor(stored), address);
    }

    // Unlike stored text, typed text is trimmed before it is judged. After that the whole text
    // must be an address, so a port or trailing words refuse it and are not cut off.
    void typedAddresses_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("accepted"); // "-": refused
        QTest::newRow("ipv4") << "192.168.1.1"
                              << "192.168.1.1";
        QTest::newRow("ipv4 with blanks") << "  9.9.9.9 \t"
                                          << "9.9.9.9";
        QTest::newRow("ipv6") << "2606:4700:4700::1111"
                              << "2606:4700:4700::1111";
        QTest::newRow("empty") << ""
                               << "-";
        QTest::newRow("blanks") << "   "
                                << "-";
        QTest::newRow("name") << "dns.example.com"
                              << "-";
        QTest::newRow("short ipv4") << "10.1"
                                    << "-";
        QTest::newRow("out of range") << "256.1.1.1"
                                      << "-";
        QTest::newRow("with port") << "1.1.1.1:53"
                                   << "-";
        QTest::newRow("command text") << "1.1.1.1; rm -rf /"
                                      << "-";
    }
    void typedAddresses() {
        QFETCH(QString, typed);
        QFETCH(QString, accepted);
        const auto got = DnsChoice::validAddress(typed);
        // A refusal is an empty optional, shown as "-" so that one text column can hold both
        // results. An accepted address is compared in its trimmed form.
        QCOMPARE(got.value_or(QStringLiteral("-")), accepted);
    }

    void savingReachesStoreAndEngineOnlyForAnAddress() {
        SettingsFixture f;
        // Seeds the store directly, past DnsChoice. The later check that dnsSent() is empty
        // therefore also shows that this write alone sends nothing to the engine.
        runTask(f.prefs->setString(PrefKey::dnsServer, QStringLiteral("1.1.1.1")));
        QVERIFY(!f.choice.saveCustomFromView(QStringLiteral("not an address")));
        QVERIFY(!f.choice.saveCustomFromView(QString()));
        // A wrong save would do its work asynchronously, so the event loop gets a moment to run
        // before the test concludes that nothing happened.
        QTest::qWait(5);
        QCOMPARE(f.prefs->getString(PrefKey::dnsServer), std::optional<QString>("1.1.1.1"));
        QVERIFY(f.dnsSent().isEmpty());

        QVERIFY(f.choice.saveCustomFromView(QStringLiteral(" 8.8.8.8 ")));
        // The call above returns whether the text was accepted, before the engine has necessarily
        // been told, so the test polls for the result. The blanks around the address are gone by
        // then.
        QTRY_COMPARE(f.dnsSent(), QStringList{"8.8.8.8"});
        QCOMPARE(f.prefs->getString(PrefKey::dnsServer), std::optional<QString>("8.8.8.8"));
        // Saved as a custom text, it reopens as Google.
        QCOMPARE(DnsChoice::idForAddress(f.settings.state().dnsServer), QStringLiteral("google"));

        f.choice.selectFromView(QStringLiteral("quad9"));
        f.choice.selectFromView(QStringLiteral("custom")); // stores nothing
        QTRY_COMPARE(f.dnsSent(), (QStringList{"8.8.8.8", "9.9.9.9"}));
        QTest::qWait(5);
        QCOMPARE(f.prefs->getString(PrefKey::dnsServer), std::optional<QString>("9.9.9.9"));
    }

    void queryAsksForAnAddressOfTheHost() {
        // The id comes first, high byte before low. After the 12-byte header the name follows as
        // labels with their lengths, 7 for "example" and 3 for "com", closed by a zero byte, and
        // then the type and class of the question.
        const QByteArray q = DnsProbe::query(0x1234, QStringLiteral("example.com"));
        QCOMPARE(q.toHex(), QByteArray("123401000001000000000000076578616d706c6503636f6d0000010001"));
    }

    void lookupOutcomes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("outcome");
        QTest::newRow("answered") << int(LoopbackDns::Mode::Address) << int(Outcome::Answered);
        QTest::newRow("server failure") << int(LoopbackDns::Mode::ServerFailure) << int(Outcome::Refused);
        QTest::newRow("silent") << int(LoopbackDns::Mode::Silent) << int(Outcome::NoAnswer);
        QTest::newRow("someone else's answer") << int(LoopbackDns::Mode::WrongId) << int(Outcome::NoAnswer);
    }
    void lookupOutcomes() {
        QFETCH(int, mode);
        QFETCH(int, outcome);
        ManualClock clock;
        LoopbackDns dns;
        dns.mode = LoopbackDns::Mode(mode);
        DnsProbe probe(clock, dns.port());
        probe.test(QStringLiteral("127.0.0.1"));
        QVERIFY(probe.testing());
        // The query travels over a real socket, so this waits in real time. The manual clock
        // stands still meanwhile and no timeout of the probe can expire.
        QTRY_COMPARE(dns.queries, 1);
        // The name starts at byte 12, behind the header, and takes 1+7+1+3+1 = 13 bytes. The
        // length is given because the text ends in a zero byte. The literal is split because the
        // "e" and "c" after the escapes are hex digits and would be read as part of them.
        QCOMPARE(dns.lastQuery.mid(12, 13), QByteArray("\x07"
                                                       "example\x03"
                                                       "com\x00",
                                                       13));
        QTest::qWait(20); // let an answer arrive
        clock.advance(1399ms);
        QVERIFY(probe.testing()); // shown at least 1.4 s, answered or not
        clock.advance(1ms);
        // Without a usable answer the test outlasts the 1.4 s minimum and ends through the
        // timeout. An answer with the wrong id lands here too: it is ignored and does not count as
        // a refusal.
        if (Outcome(outcome) == Outcome::NoAnswer) {
            QVERIFY(probe.testing());
            clock.advance(std::chrono::milliseconds(DnsProbe::kTimeoutMs));
        }
        QVERIFY(!probe.testing());
        QCOMPARE(probe.outcome(), Outcome(outcome));
    }

    void latencyIsMeasuredOnTheClock() {
        ManualClock clock;
        LoopbackDns dns;
        // Holding the answer lets the clock move by exactly 37 ms between query and reply. The
        // real 20 ms wait does not count, nor do the 2 s that follow the reply; those just carry
        // the test past its minimum display time.
        dns.hold = true;
        DnsProbe probe(clock, dns.port());
        probe.test(QStringLiteral("127.0.0.1"));
        QTRY_COMPARE(dns.queries, 1);
        clock.advance(37ms);
        dns.release();
        QTest::qWait(20);
        clock.advance(2s);
        QCOMPARE(probe.outcome(), Outcome::Answered);
        QCOMPARE(probe.latencyMs(), 37);
    }

    void notAnAddressAndClosingMidTest() {
        ManualClock clock;
        LoopbackDns dns;
        DnsProbe probe(clock, dns.port());
        // A name is refused without a query, yet its outcome is read after the same 1.4 s that a
        // real lookup is shown for.
        probe.test(QStringLiteral("dns.example.com"));
        clock.advance(1400ms);
        QCOMPARE(probe.outcome(), Outcome::NotAnAddress);
        QCOMPARE(dns.queries, 0);

        QSignalSpy changed(&probe, &DnsProbe::changed);
        probe.test(QStringLiteral("127.0.0.1"));
        probe.test(QStringLiteral("127.0.0.1"));  // ignored while running
        QCOMPARE(probe.outcome(), Outcome::None); // a new test clears the last result at once
        // After cancelling, neither a late answer nor 10 s on the clock may produce an outcome,
        // and no timer may stay pending.
        probe.cancel();
        QTest::qWait(20);
        clock.advance(10s);
        QVERIFY(!probe.testing());
        QCOMPARE(probe.outcome(), Outcome::None);
        QCOMPARE(clock.pendingCount(), 0);
        // The first query may or may not have been delivered before the cancel, so 0 and 1 are
        // both right. Two would mean that the second press had sent one as well.
        QVERIFY(dns.queries <= 1);
    }
};

QTEST_GUILESS_MAIN(TestDnsChoice)
#include "tst_dns_choice.moc"
