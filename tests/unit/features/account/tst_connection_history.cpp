// Connection history: the entry's labels, the day groups (in local time), and the notifier's
// paging, clearing and late pages against the stand-in backend on loopback.

#include "data/services/memory_secure_store.h"
#include "data/services/sign_in_client.h"
#include "features/account/providers/connection_history_notifier.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QCborMap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QtTest>

#include <ctime>

namespace {

const QString kDemoToken = QStringLiteral("demo-session-3b9f1c7e5a2d4086");
const QString kPath = QStringLiteral("/api/dashboard/connections");

// The prefix ends up in each serverName, so a test can tell from the first entry which scripted
// reply filled the list: "late" gives late0, "fresh" gives fresh0. The count matters more than the
// content, since 20 entries make a full page and 19 a short one.
QByteArray page(int count, const QString &prefix = QStringLiteral("S")) {
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"serverName", prefix + QString::number(i)},
                                {"connectedAt", "2026-01-15T10:00:00Z"}});
    return QJsonDocument(QJsonObject{{"connections", list}}).toJson(QJsonDocument::Compact);
}

// A reply without a status of its own, tied to GET because listing and clearing use the same path
// and differ only in the method. The delay lets a test hold a page back while something else
// happens.
BackendSim::Failure body(const QByteArray &text, int delayMs = 0) {
    BackendSim::Failure f;
    f.body = text;
    f.delayMs = delayMs;
    f.method = "GET";
    return f;
}

ConnectionHistoryEntry entryAt(const QDateTime &t, const QString &name = QString()) {
    ConnectionHistoryEntry e;
    e.connectedAt = t;
    e.serverName = name;
    return e;
}

QString pageAsked(const BackendSim::Request &r) {
    return QUrlQuery(r.query).queryItemValue(QStringLiteral("page"));
}

// Runs `body` with the process in another time zone.
template <typename F> void inZone(const char *zone, F body) {
    // qgetenv gives an empty array both for an unset and for an empty TZ, so both cases end as
    // unset when the zone is put back.
    const QByteArray old = qgetenv("TZ");
    qputenv("TZ", zone);
    // The C library takes up TZ in tzset, so the variable has to be set before this call and the
    // body may run only after it.
    tzset();
    // A failing QCOMPARE in the body returns from the body alone, so the lines below still put the
    // old zone back for the tests that follow.
    body();
    if (old.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", old);
    tzset();
}

} // namespace

class TstConnectionHistory : public QObject {
    Q_OBJECT

    BackendSim m_sim;

    // The order of the members matters: the client is handed the store and the notifier is handed
    // the client, so each must be built before the next. They are destroyed in reverse, the
    // notifier first. The clock comes from outside, so a test declares it before the fixture.
    struct Fixture {
        MemorySecureStore store;
        SignInClient client;
        ConnectionHistoryNotifier notifier;

        Fixture(Clock &clock, const QUrl &base) : client(clock, store, base), notifier(client, clock) {
            runTask(store.write(QStringLiteral("session_token"), kDemoToken));
            client.setSession(kDemoToken);
        }
        const ConnectionHistoryState &state() const { return notifier.state(); }
    };

private slots:
    // Qt Test runs none of the test functions if this check fails, so they can rely on a running
    // backend.
    void initTestCase() { QVERIFY(m_sim.start()); }
    // Runs before each test function and each data row. The backend object is shared by the whole
    // class, and the exact request counts below hold only because every test starts from a reset
    // one.
    void init() {
        m_sim.reset();
        DebugLog::instance().clear();
    }

    void durationLabel_data() {
        QTest::addColumn<QCborValue>("duration");
        QTest::addColumn<QString>("label");
        // The fraction is cut and leftover seconds are not shown: 90.7 becomes 90 s, which is one
        // whole minute. In the same way 3725 s is 1 h, 2 min and 5 s and reads "1h 2m", while 3600
        // keeps its zero minutes.
        QTest::newRow("90.7 s cut to 90") << QCborValue(90.7) << "1m";
        QTest::newRow("59") << QCborValue(59) << "< 1m";
        QTest::newRow("60") << QCborValue(60) << "1m";
        QTest::newRow("3600") << QCborValue(3600) << "1h 0m";
        QTest::newRow("3725") << QCborValue(3725) << "1h 2m";
        QTest::newRow("absent") << QCborValue() << "< 1m";
    }
    void durationLabel() {
        QFETCH(QCborValue, duration);
        QFETCH(QString, label);
        QCborMap map;
        // A default QCborValue is undefined, which the "absent" row uses as its mark. The key is
        // then left out of the map altogether, so the reader meets a missing duration and not a
        // stored undefined one.
        if (!duration.isUndefined())
            map[QLatin1String("duration")] = duration;
        QCOMPARE(ConnectionHistoryEntry::fromJson(map, QDateTime::currentDateTime()).durationLabel(), label);
    }

    void bytesLabel_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("label");
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        // The unit is picked from the raw byte count, before rounding. 1048575 is one byte short
        // of a megabyte, so it stays in KB: 1048575 / 1024 is 1023.999, which prints as 1024.0.
        QTest::newRow("1048575") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        QTest::newRow("2^30") << (qint64(1) << 30) << "1.0 GB";
    }
    void bytesLabel() {
        QFETCH(qint64, bytes);
        QFETCH(QString, label);
        QCOMPARE(ConnectionHistoryEntry::formatBytes(bytes), label);
    }

    void readerDefaultsAndFlags() {
        const QDateTime now(QDate(2026, 1, 15), QTime(12, 0));
        const ConnectionHistoryEntry bare = ConnectionHistoryEntry::fromJson(QCborMap(), now);
        QCOMPARE(bare.serverName, QStringLiteral("Desconocido"));
        QCOMPARE(bare.protocol, QStringLiteral("VLESS"));
        QCOMPARE(bare.connectedAt, now);
        QCOMPARE(bare.flagEmoji(), QStringLiteral("🌐"));
        QCborMap map;
        // The lower-case code must still give the flag, whose emoji is built from the two letters
        // of the country code.
        map[QLatin1String("serverCountryCode")] = QStringLiteral("es");
        // The two directions come under differently formed keys, one with "Bytes" at the end and
        // one without. Only if both are read do they add up to 1000 + 24 = 1024, the first value
        // shown as KB.
        map[QLatin1String("trafficUp")] = 1000;
        map[QLatin1String("trafficDownBytes")] = 24;
        // A time that cannot be parsed is no error: the entry takes the "now" handed to the
        // reader, just as when the key is missing.
        map[QLatin1String("connectedAt")] = QStringLiteral("not a time");
        const ConnectionHistoryEntry e = ConnectionHistoryEntry::fromJson(map, now);
        QCOMPARE(e.flagEmoji(), QStringLiteral("🇪🇸"));
        QCOMPARE(e.totalTrafficLabel(), QStringLiteral("1.0 KB"));
        QCOMPARE(e.connectedAt, now);
    }

    void dayGroups() {
        const QDate today(2026, 3, 20);
        const QDateTime noon(today, QTime(12, 0));
        const QList<ConnectionHistoryEntry> entries{
            entryAt(noon, "a"),
            entryAt(noon.addDays(-1), "b"),
            entryAt(QDateTime(QDate(2026, 3, 5), QTime(9, 0)), "c"),
            entryAt(noon.addSecs(-3600), "d"), // today again, after other days
            entryAt(QDateTime(QDate(2025, 3, 5), QTime(9, 0)), "e"),
        };
        const QList<HistoryDayGroup> groups = HistoryGrouping::groupByDay(entries, today);
        // Five entries make four groups because "d" joins the group that "a" opened, although "b"
        // and "c" stand between them. Grouping that only compared neighbours would give five.
        QCOMPARE(groups.size(), 4);
        QCOMPARE(groups[0].label, QStringLiteral("Hoy"));
        QCOMPARE(groups[0].entries.size(), 2);
        QCOMPARE(groups[0].entries[1].serverName, QStringLiteral("d"));
        QCOMPARE(groups[1].label, QStringLiteral("Ayer"));
        // The same day of two years: two groups with one label.
        QCOMPARE(groups[2].label, QStringLiteral("5 de marzo"));
        QCOMPARE(groups[3].label, QStringLiteral("5 de marzo"));
        // The label cannot serve as the key of a group: it leaves out the year, so "c" and "e"
        // would fall together. The full date keeps them apart.
        QCOMPARE(groups[3].entries[0].serverName, QStringLiteral("e"));
    }

    void aUtcEveningIsTheNextLocalMorning() {
        // At UTC+3, 22:30 UTC on 19 March is 01:30 on the 20th: today, not yesterday.
        inZone("Asia/Riyadh", [] {
            // Reading, labelling and grouping all run inside the zone, so the result does not
            // depend on which of these steps turns UTC into local time.
            QCborMap map;
            map[QLatin1String("connectedAt")] = QStringLiteral("2026-03-19T22:30:00Z");
            const ConnectionHistoryEntry e =
                ConnectionHistoryEntry::fromJson(map, QDateTime::currentDateTime());
            QCOMPARE(e.timeLabel(), QStringLiteral("01:30"));
            QCOMPARE(HistoryGrouping::groupByDay({e}, QDate(2026, 3, 20)).first().label,
                     QStringLiteral("Hoy"));
        });
    }

    void pagesUntilAShortOne() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        // Exactly 20 entries, as many as perPage asks for, so the notifier must assume that
        // another page exists.
        m_sim.script(kPath, body(page(20)));
        runTask(f.notifier.fetchHistory());
        QCOMPARE(f.state().entries.size(), 20);
        QVERIFY(f.state().hasMore);
        const auto first = m_sim.requests(kPath);
        QCOMPARE(QUrlQuery(first[0].query).queryItemValue("perPage"), QStringLiteral("20"));
        QCOMPARE(pageAsked(first[0]), QStringLiteral("1"));

        // When the total is a multiple of 20, the end shows only through an empty page. It adds no
        // entries but still counts as page 2 and turns hasMore off.
        m_sim.script(kPath, body(R"({"connections":[]})"));
        runTask(f.notifier.loadMore());
        QCOMPARE(pageAsked(m_sim.requests(kPath).last()), QStringLiteral("2"));
        QCOMPARE(f.state().entries.size(), 20);
        QCOMPARE(f.state().currentPage, 2);
        QVERIFY(!f.state().hasMore);
        // With hasMore off, loadMore returns without asking the backend, so the request count
        // stays at 2.
        runTask(f.notifier.loadMore());
        QCOMPARE(m_sim.requests(kPath).size(), 2);

        // A refresh starts over: the 19 entries replace the 20 instead of making 39, and the page
        // number drops from 2 to 1. One entry fewer than a full page is enough to end the paging
        // at once.
        m_sim.script(kPath, body(page(19)));
        runTask(f.notifier.fetchHistory());
        QCOMPARE(f.state().entries.size(), 19);
        QCOMPARE(f.state().currentPage, 1);
        QVERIFY(!f.state().hasMore);
    }

    void theStandInsHistoryPagesAndClears() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        // Nothing is scripted here, so the backend answers from its own history of 26 entries: a
        // full page of 20, then a short one of 6 that ends the paging.
        runTask(f.notifier.fetchHistory());
        QCOMPARE(f.state().entries.size(), 20);
        runTask(f.notifier.loadMore());
        QCOMPARE(f.state().entries.size(), 26);
        QVERIFY(!f.state().hasMore);
        QVERIFY(runTask(f.notifier.clearHistory()));
        QCOMPARE(m_sim.requests(kPath).last().method, QByteArray("DELETE"));
        QVERIFY(f.state().entries.isEmpty());
        QVERIFY(!f.state().hasMore);
        runTask(f.notifier.loadMore());
        // Two GETs and one DELETE. The loadMore after the clear adds no request, because clearing
        // also turns hasMore off.
        QCOMPARE(m_sim.requests(kPath).size(), 3);
        // Fetching again shows that the entries are gone on the backend too and not just from the
        // notifier's state.
        runTask(f.notifier.fetchHistory());
        QVERIFY(f.state().entries.isEmpty());
    }

    void replyShapes_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("entries"); // -1: the load fails
        QTest::newRow("connections null") << QByteArray(R"({"connections":null})") << 0;
        QTest::newRow("bare list") << QByteArray(R"([{"serverName":"x"}])") << 1;
        // Null counts as an empty history, but any other wrong type fails the load. The reader is
        // as strict inside the list: one bad element, or a number sent as text, fails the whole
        // reply and is not skipped.
        QTest::newRow("connections a text") << QByteArray(R"({"connections":"x"})") << -1;
        QTest::newRow("element not an object") << QByteArray(R"([1])") << -1;
        QTest::newRow("number of the wrong kind") << QByteArray(R"([{"durationSeconds":"5"}])") << -1;
    }
    void replyShapes() {
        QFETCH(QByteArray, reply);
        QFETCH(int, entries);
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        m_sim.script(kPath, body(reply));
        runTask(f.notifier.fetchHistory());
        QVERIFY(!f.state().isLoading);
        if (entries < 0) {
            QCOMPARE(f.state().error,
                     std::optional<QString>(QStringLiteral("No se pudo cargar el historial.")));
            QVERIFY(f.state().entries.isEmpty());
        } else {
            QVERIFY(!f.state().error);
            QCOMPARE(f.state().entries.size(), entries);
        }
    }

    void failedPagesAndClearsChangeNothingVisible() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        runTask(f.notifier.fetchHistory());
        // This has to be a copy. state() returns a reference to the live state, and comparing that
        // with itself would pass whatever loadMore did.
        const ConnectionHistoryState loaded = f.state();

        m_sim.script(kPath, BackendSim::Failure::withStatus(500));
        runTask(f.notifier.loadMore());
        QVERIFY(!f.state().error);
        QCOMPARE(f.state(), loaded);
        // The scripted 500 served one request, so this try gets the backend's real second page.
        // The page number must not have moved on failure, or page 3 would be asked for and six
        // entries lost.
        runTask(f.notifier.loadMore());
        const auto asked = m_sim.requests(kPath);
        QCOMPARE(pageAsked(asked[1]), QStringLiteral("2"));
        QCOMPARE(pageAsked(asked[2]), QStringLiteral("2"));

        BackendSim::Failure refused = BackendSim::Failure::withStatus(403);
        // Limits the refusal to the DELETE that clearHistory sends on this path.
        refused.method = "DELETE";
        m_sim.script(kPath, refused);
        QVERIFY(!runTask(f.notifier.clearHistory()));
        QCOMPARE(f.state().entries.size(), 26);

        // A failed refresh keeps the list and says so only in the state.
        m_sim.script(kPath, BackendSim::Failure::withStatus(502));
        runTask(f.notifier.fetchHistory());
        QCOMPARE(f.state().entries.size(), 26);
        QVERIFY(f.state().error);
    }

    void aPageAskedBeforeARefreshIsDropped() {
        SystemClock clock;
        Fixture f(clock, m_sim.baseUrl());
        runTask(f.notifier.fetchHistory());
        m_sim.script(kPath, body(page(20, "late"), 1200));
        // The task starts when loadMore is called, not when it is waited for, so the request goes
        // out while the test carries on.
        auto more = f.notifier.loadMore();
        // The refresh reply may be scripted only once the request for page 2 has arrived.
        // Otherwise the refresh and the late page could swap answers.
        QVERIFY(QTest::qWaitFor([&] { return m_sim.requests(kPath).size() == 2; }, 5000));
        QVERIFY(f.state().isLoadingMore);
        m_sim.script(kPath, body(page(20, "fresh")));
        runTask(f.notifier.fetchHistory());
        QCOMPARE(f.state().entries.first().serverName, QStringLiteral("fresh0"));
        // The old task must run to its end before the checks. Without this they would pass simply
        // because the late reply had not come yet.
        runTask(std::move(more));
        // Not appended after the fresh first page as if it were page 2.
        QCOMPARE(f.state().entries.size(), 20);
        QCOMPARE(f.state().currentPage, 1);
        // Dropping the page must still end the loading state, and hasMore keeps the value of the
        // fresh full page, so page 2 can be asked for again.
        QVERIFY(!f.state().isLoadingMore);
        QVERIFY(f.state().hasMore);
    }
};

QTEST_GUILESS_MAIN(TstConnectionHistory)
#include "tst_connection_history.moc"
