/*
 * Checks how a reading of the platform's network state becomes a set of connection kinds, and when
 * a change is announced. The mapping is tested as a table over a static function, the announcing
 * through a fake source and a signal spy, and the real desktop source is merely asked once for its
 * answer.
 */
#include "platform/desktop_connectivity.h"
#include "support/fake_connectivity.h"

#include <QSignalSpy>
#include <QTest>

using Reach = QNetworkInformation::Reachability;
using Medium = QNetworkInformation::TransportMedium;
using Kinds = Connectivity::Kinds;
using OptKind = std::optional<ConnectionKind>;

// Lets the optional kind be used as a column type in the test table.
Q_DECLARE_METATYPE(OptKind)

class TestConnectivity : public QObject {
    Q_OBJECT
private slots:
    void platformReadingMapsToKinds_data() {
        QTest::addColumn<Reach>("reach");
        QTest::addColumn<Medium>("medium");
        QTest::addColumn<OptKind>("lastMedium");
        QTest::addColumn<Kinds>("expected");
        // The medium says WiFi, yet the result is none: reachability is decided first.
        QTest::newRow("disconnected is none")
            << Reach::Disconnected << Medium::WiFi << OptKind() << Kinds{ConnectionKind::none};
        QTest::newRow("ethernet") << Reach::Online << Medium::Ethernet << OptKind()
                                  << Kinds{ConnectionKind::ethernet};
        QTest::newRow("wifi") << Reach::Online << Medium::WiFi << OptKind() << Kinds{ConnectionKind::wifi};
        // Reach::Site is enough to count as connected; full Online is not required.
        QTest::newRow("cellular is mobile")
            << Reach::Site << Medium::Cellular << OptKind() << Kinds{ConnectionKind::mobile};
        QTest::newRow("bluetooth") << Reach::Online << Medium::Bluetooth << OptKind()
                                   << Kinds{ConnectionKind::bluetooth};
        QTest::newRow("unknown medium without history is other")
            << Reach::Online << Medium::Unknown << OptKind() << Kinds{ConnectionKind::other};
        // The same reading as the row above. Only the remembered medium differs, and it turns
        // other into wifi.
        QTest::newRow("our tunnel hiding the medium keeps the link underneath")
            << Reach::Online << Medium::Unknown << OptKind(ConnectionKind::wifi)
            << Kinds{ConnectionKind::wifi};
        QTest::newRow("a real medium wins over history")
            << Reach::Online << Medium::Ethernet << OptKind(ConnectionKind::wifi)
            << Kinds{ConnectionKind::ethernet};
    }
    void platformReadingMapsToKinds() {
        QFETCH(Reach, reach);
        QFETCH(Medium, medium);
        QFETCH(OptKind, lastMedium);
        QFETCH(Kinds, expected);
        QCOMPARE(DesktopConnectivity::kindsFor(reach, medium, lastMedium), expected);
    }

    void equalConsecutiveReportsAreSentOnce() {
        FakeConnectivity c;
        QSignalSpy spy(&c, &Connectivity::changed);
        c.driveChange({ConnectionKind::wifi});
        c.driveChange({ConnectionKind::wifi});
        c.driveChange({ConnectionKind::none});
        c.driveChange({ConnectionKind::wifi});
        // Four reports give three signals: the second wifi equals the one before it and is
        // dropped, while the last is sent because none came between.
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(1).at(0).value<Kinds>(), Kinds{ConnectionKind::none});
    }

    // Without NetworkManager (CI) the glib backend or nothing answers; either way it must not fail.
    void desktopSourceAnswersWithoutNetworkManager() {
        // No value is a valid answer here. If there is one it must not be empty, since being
        // offline has a kind of its own, none.
        DesktopConnectivity c;
        const auto kinds = c.currentKinds();
        if (kinds)
            QVERIFY(!kinds->isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestConnectivity)
#include "tst_connectivity.moc"
