// The state line, the connection time and the protocol chip under the connect button.

#include "core/async/manual_clock.h"
#include "features/home/utils/home_status.h"

#include <QtTest>

using namespace std::chrono_literals;
using State = VpnConnectionState;
using Protocol = VpnProtocol;

// Most slots come in pairs: a _data slot fills a table and Qt Test runs the slot of the same name
// once per row. Wherever a HomeStatus object is needed, a ManualClock is declared just before it,
// so the clock is built first and destroyed last. Time in these tests moves when a test advances
// that clock, not with the machine.
class TstHomeStatus : public QObject {
    Q_OBJECT

private slots:
    // Each row must stream its values in the order and with the exact types of the columns
    // declared here. The attempt is zero-based while the text counts from one, so attempt 2 with
    // total 4 must read (3/4). Rows without a protocol pass 0 and 0, and no count appears in their
    // text.
    void lineByState_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<std::optional<Protocol>>("retrying");
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("dots");
        QTest::addColumn<QRgb>("colour");
        // A typed empty optional, because the streamed value must have the column's own type and a
        // bare std::nullopt does not. The rows with a protocol wrap it in std::optional for the
        // same reason.
        const std::optional<Protocol> none;
        QTest::newRow("disconnected") << State::Disconnected << none << 0 << 0 << "[statusUnprotected]" << 17
                                      << false << QRgb(0xFF9CA3AF);
        QTest::newRow("connecting") << State::Connecting << none << 0 << 0 << "[statusConnecting]" << 17
                                    << true << QRgb(0xFF3B82F6);
        QTest::newRow("first fallback attempt of three")
            << State::Connecting << std::optional(Protocol::Cdn) << 0 << 3 << "Probando CDN (1/3)" << 14
            << true << QRgb(0xFF3B82F6);
        QTest::newRow("third of four") << State::Connecting << std::optional(Protocol::Hysteria2) << 2 << 4
                                       << "Probando Hysteria2 (3/4)" << 14 << true << QRgb(0xFF3B82F6);
        QTest::newRow("display name, not the engine name")
            << State::Connecting << std::optional(Protocol::VlessReality) << 1 << 5
            << "Probando VLESS+Reality (2/5)" << 14 << true << QRgb(0xFF3B82F6);
        QTest::newRow("connected") << State::Connected << none << 0 << 0 << "[statusProtected]" << 17 << false
                                   << QRgb(0xFF00E676);
        QTest::newRow("disconnecting")
            << State::Disconnecting << none << 0 << 0 << "[disconnecting]" << 17 << true << QRgb(0xFF3B82F6);
        // A protocol left over outside connecting keeps the state's words but the small size.
        QTest::newRow("error with a leftover protocol")
            << State::Error << std::optional(Protocol::Wireguard) << 1 << 3 << "[connectionError]" << 14
            << false << QRgb(0xFFFF9800);
    }
    // Checks one row twice: first through the static functions with an optional protocol, then
    // through an instance that takes the state as an int and the protocol as a display name. Both
    // routes must agree on text and size.
    void lineByState() {
        QFETCH(State, state);
        QFETCH(std::optional<Protocol>, retrying);
        QFETCH(int, attempt);
        QFETCH(int, total);
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(bool, dots);
        QFETCH(QRgb, colour);
        // Stands in for the translator by putting brackets around the key. An expected
        // "[statusConnecting]" therefore shows that the words were looked up, while "Probando CDN
        // (1/3)" has no brackets because that line is built without a lookup.
        auto tr = [](const QString &key) { return QLatin1Char('[') + key + QLatin1Char(']'); };
        QCOMPARE(HomeStatus::statusText(state, retrying, attempt, total, tr), text);
        // The size depends on whether a protocol is present and not on the state, which is why the
        // error row with a leftover protocol expects 14 and not 17.
        QCOMPARE(HomeStatus::lineSize(retrying.has_value()), size);
        QCOMPARE(HomeStatus::showsDots(state), dots);
        // The colour handed in is the one the disconnected row expects back. The other rows expect
        // fixed colours that do not depend on it.
        QCOMPARE(HomeStatus::statusColorOf(state, QColor::fromRgba(0xFF9CA3AF)).rgba(), colour);

        // The same through QML's door, with protocols by display name.
        ManualClock clock;
        HomeStatus status(clock);
        // The instance methods have no optional, so "no protocol" reaches them as an empty string.
        const QString name = retrying ? vpnProtocolDisplayName(*retrying) : QString();
        const QString key = status.statusKey(int(state), name);
        // An empty key tells the caller to show fallbackText instead of translating. For Hysteria2
        // at attempt 2 of 4 the key must be empty and the fallback must give "Probando Hysteria2
        // (3/4)"; for the error row the key must be filled although a protocol name is passed.
        QCOMPARE(key.isEmpty() ? status.fallbackText(name, attempt, total) : tr(key), text);
        QCOMPARE(status.statusSize(name), size);
    }

    // The clock is a fraction of one cycle from 0 to 1, split into four equal parts showing 0, 1,
    // 2 and 3 dots. A boundary belongs to the later part: 0.2499 still gives 0 and 0.25 gives 1.
    void dotsCycleInQuarters_data() {
        QTest::addColumn<double>("clock");
        QTest::addColumn<int>("dots");
        QTest::newRow("start") << 0.0 << 0;
        QTest::newRow("just before 300 ms") << 0.2499 << 0;
        QTest::newRow("300 ms") << 0.25 << 1;
        QTest::newRow("600 ms") << 0.5 << 2;
        QTest::newRow("900 ms") << 0.75 << 3;
        // Four times 1.0 is 4, which would be a fourth dot, so the end of the cycle has to count
        // as its start.
        QTest::newRow("end wraps to none") << 1.0 << 0;
    }
    void dotsCycleInQuarters() {
        QFETCH(double, clock);
        QFETCH(int, dots);
        QCOMPARE(HomeStatus::dotCount(clock), dots);
    }

    // The key tells one line from another and is compared just for equality. Equal inputs must
    // give equal keys, and changing the state, the protocol or the attempt must change the key.
    // The total is not an argument, so it cannot affect the result.
    void lineKeyChangesWithTheAttemptButNotTheTotal() {
        const auto a = HomeStatus::lineKey(State::Connecting, Protocol::Cdn, 0);
        QCOMPARE(HomeStatus::lineKey(State::Connecting, Protocol::Cdn, 0), a);
        QVERIFY(HomeStatus::lineKey(State::Connecting, Protocol::Cdn, 1) != a);
        QVERIFY(HomeStatus::lineKey(State::Connecting, Protocol::Wireguard, 0) != a);
        QVERIFY(HomeStatus::lineKey(State::Connecting, std::nullopt, 0) != a);
        QVERIFY(HomeStatus::lineKey(State::Error, Protocol::Cdn, 0) != a);
    }

    // Seconds are cut, not rounded, so 999 ms still shows zero. The row with one of each unit is
    // 3600 + 60 + 1 = 3661 seconds.
    void elapsedTime_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("just connected") << qint64(0) << "00:00:00";
        QTest::newRow("under a second") << qint64(999) << "00:00:00";
        QTest::newRow("one of each") << qint64((3600 + 60 + 1) * 1000) << "01:01:01";
        QTest::newRow("one hour") << qint64(3600 * 1000) << "01:00:00";
        // Hours are not folded into days and may take more than two digits.
        QTest::newRow("a hundred hours") << qint64(100LL * 3600 * 1000) << "100:00:00";
        QTest::newRow("just under a day") << qint64((24 * 3600 - 1) * 1000LL) << "23:59:59";
        QTest::newRow("connected a second in the future") << qint64(-1000) << "00:00:00";
        // Splitting minus 3661 seconds into units without a floor would leave a negative part in
        // every field, so a negative span has to become zero as a whole.
        QTest::newRow("a clock stepped back over an hour") << qint64(-3'661'000) << "00:00:00";
    }
    void elapsedTime() {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(HomeStatus::formatElapsed(std::chrono::milliseconds(ms)), text);
    }

    // Checks that the instance takes "now" from the clock it was given. The start time is read
    // from that same clock, so the first difference is exactly zero.
    void elapsedTextReadsTheInjectedClock() {
        ManualClock clock;
        HomeStatus status(clock);
        const QDateTime connectedAt = clock.wallNow();
        QCOMPARE(status.elapsedText(connectedAt), QStringLiteral("00:00:00"));
        // 3723 seconds are 3600 + 2 x 60 + 3, hence 01:02:03.
        clock.advance(3723s);
        QCOMPARE(status.elapsedText(connectedAt), QStringLiteral("01:02:03"));
        // A start 60 seconds ahead and an invalid date-time must both read as zero.
        QCOMPARE(status.elapsedText(clock.wallNow().addSecs(60)), QStringLiteral("00:00:00"));
        QCOMPARE(status.elapsedText(QDateTime()), QStringLiteral("00:00:00"));
    }

    // Chips are looked up by display name. An empty name, "Auto" and an unknown name all give an
    // empty label and the colour 0.
    void protocolChip_data() {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("none") << ""
                              << "" << QRgb(0);
        QTest::newRow("auto") << "Auto"
                              << "" << QRgb(0);
        QTest::newRow("unknown") << "Carrier pigeon"
                                 << "" << QRgb(0);
        QTest::newRow("vless") << "VLESS+Reality"
                               << "VLESS · Reality" << QRgb(0xFF3B82F6);
        QTest::newRow("hysteria2") << "Hysteria2"
                                   << "Hysteria2" << QRgb(0xFF10B981);
        QTest::newRow("cdn") << "CDN"
                             << "CDN · WebSocket" << QRgb(0xFFF59E0B);
        QTest::newRow("wireguard") << "WireGuard"
                                   << "WireGuard" << QRgb(0xFFEF4444);
        QTest::newRow("amneziawg shares the red") << "AmneziaWG"
                                                  << "AmneziaWG" << QRgb(0xFFEF4444);
    }
    void protocolChip() {
        QFETCH(QString, protocol);
        QFETCH(QString, label);
        QFETCH(QRgb, colour);
        ManualClock clock;
        HomeStatus status(clock);
        QCOMPARE(status.chipLabel(protocol), label);
        // rgba() includes the alpha, so the expected 0 demands a fully transparent colour; opaque
        // black would fail.
        QCOMPARE(status.chipColor(protocol).rgba(), colour);
    }
};

// Runs with a QCoreApplication and no GUI, which is enough because QColor is a plain value. The
// class has Q_OBJECT inside a .cpp file, so the moc output must be included after it.
QTEST_GUILESS_MAIN(TstHomeStatus)
#include "tst_home_status.moc"
