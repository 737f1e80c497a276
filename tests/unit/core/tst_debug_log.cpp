/*
 * Drives the process-wide DebugLog and checks both of its outputs, the line printed to standard
 * output and the entry kept in memory. Most tests wrap their log calls in captureStdout, which
 * swaps the output descriptor for a temporary file and hands back the bytes. Entries are then read
 * from the same singleton, so each test depends on `init` having emptied it.
 */
#include "core/log/debug_log.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <functional>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs `write` with the process's standard output sent to a file and returns what was printed.
QByteArray captureStdout(const std::function<void()> &write) {
    QTemporaryFile file;
    if (!file.open())
        qFatal("no temporary file");
    // Text still buffered from earlier must reach the real output before the descriptor is
    // switched, or it would show up in the captured bytes.
    std::fflush(stdout);
    // Keeps a second descriptor for the real output, because the dup2 below closes the original
    // one.
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(file.handle(), STDOUT_FILENO);
    write();
    // Flushed while the descriptor still points to the file; after the restore, the buffered text
    // would go to the real output and the capture would miss it.
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    // The duplicated descriptor shares its offset with the file, so after the writes the position
    // is at the end and a read from there would return nothing.
    file.seek(0);
    return file.readAll();
}

// Its `what()` and `describe()` differ, so the printed line shows which of the two the log used.
class Described : public std::runtime_error, public DescribedError {
public:
    Described() : std::runtime_error("raw") {}
    QString describe() const override { return QStringLiteral("ApiException(api/timeout): Tiempo agotado"); }
};

} // namespace

class TestDebugLog : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so entry counts start from
    // zero.
    void init() { DebugLog::instance().clear(); }

    void keepsTheNewest200NewestFirst() {
        auto &log = DebugLog::instance();
        captureStdout([&] {
            for (int i = 1; i <= 201; ++i)
                log.log(QStringLiteral("T"), QString::number(i));
        });
        // 201 writes exceed the capacity of 200 by one, so message "1" is dropped and the list
        // runs from "201" down to "2".
        const QList<LogEntry> entries = log.entries();
        QCOMPARE(entries.size(), DebugLog::kCapacity);
        QCOMPARE(entries.first().message, QStringLiteral("201"));
        QCOMPARE(entries.last().message, QStringLiteral("2"));
    }

    void printsOneLinePerEntry_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no details") << 0 << QByteArray("[Qorvane.VPN] Conectado\n");
        QTest::newRow("details") << 1 << QByteArray("[Qorvane.VPN] Conectado | protocolo Hysteria2\n");
        // Passing an empty string counts as having details, unlike leaving the argument out as in
        // the first row.
        QTest::newRow("empty details still print the separator")
            << 2 << QByteArray("[Qorvane.VPN] Conectado | \n");
        QTest::newRow("error without error") << 3 << QByteArray("[Qorvane.AUTH] Fallo\n");
        QTest::newRow("error with std error") << 4 << QByteArray("[Qorvane.AUTH] Fallo | boom\n");
        QTest::newRow("error describes itself")
            << 5 << QByteArray("[Qorvane.API] Fallo | ApiException(api/timeout): Tiempo agotado\n");
        QTest::newRow("api with status")
            << 6 << QByteArray("[Qorvane.API] GET /api/extension/servers → 200 | servers\n");
        // An absent status prints the word null, and without details no separator follows.
        QTest::newRow("api without status") << 7 << QByteArray("[Qorvane.API] GET /x → null\n");
    }
    void printsOneLinePerEntry() {
        QFETCH(int, kind);
        QFETCH(QByteArray, line);
        auto &log = DebugLog::instance();
        const QByteArray printed = captureStdout([&] {
            switch (kind) {
            case 0:
                log.log(QStringLiteral("VPN"), QStringLiteral("Conectado"));
                break;
            case 1:
                log.log(QStringLiteral("VPN"), QStringLiteral("Conectado"),
                        QStringLiteral("protocolo Hysteria2"));
                break;
            case 2:
                log.log(QStringLiteral("VPN"), QStringLiteral("Conectado"), QString());
                break;
            case 3:
                log.error(QStringLiteral("AUTH"), QStringLiteral("Fallo"));
                break;
            case 4:
                log.error(QStringLiteral("AUTH"), QStringLiteral("Fallo"), std::runtime_error("boom"));
                break;
            case 5:
                log.error(QStringLiteral("API"), QStringLiteral("Fallo"), Described());
                break;
            case 6:
                log.api(QStringLiteral("GET"), QStringLiteral("/api/extension/servers"), 200,
                        QStringLiteral("servers"));
                break;
            case 7:
                log.api(QStringLiteral("GET"), QStringLiteral("/x"), std::nullopt);
                break;
            }
        });
        // Compared only after the capture ends, so a failure report goes to the real output and
        // not into the temporary file.
        QCOMPARE(printed, line);
        QCOMPARE(log.entries().size(), 1);
    }

    void errorWithoutAnErrorKeepsNoDetails() {
        auto &log = DebugLog::instance();
        captureStdout([&] { log.error(QStringLiteral("NOTIF"), QStringLiteral("sin detalles")); });
        // Details are absent here, not an empty string, which matches the missing separator in the
        // printed line.
        QCOMPARE(log.entries().first().details, std::nullopt);
        QCOMPARE(log.entries().first().tag, QStringLiteral("NOTIF"));
    }

    void snapshotsSurviveLaterWritesAndClear() {
        auto &log = DebugLog::instance();
        captureStdout([&] { log.log(QStringLiteral("A"), QStringLiteral("one")); });
        const QList<LogEntry> before = log.entries();
        captureStdout([&] { log.log(QStringLiteral("A"), QStringLiteral("two")); });
        log.clear();
        QVERIFY(log.entries().isEmpty());
        // The copy taken after the first write still holds one entry, although the log has since
        // grown to two and been emptied.
        QCOMPARE(before.size(), 1);
        QCOMPARE(before.first().message, QStringLiteral("one"));
    }

    void timeIsZeroPaddedOnA24HourClock_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("morning") << QTime(9, 5, 7) << QStringLiteral("09:05:07");
        QTest::newRow("afternoon") << QTime(21, 0, 0) << QStringLiteral("21:00:00");
        // The 999 ms are cut off, not rounded up to 00:01:00.
        QTest::newRow("midnight") << QTime(0, 0, 59, 999) << QStringLiteral("00:00:59");
    }
    void timeIsZeroPaddedOnA24HourClock() {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        // Built directly with a fixed date, so the formatting is checked apart from the log and
        // the current time.
        const LogEntry entry{
            QDateTime(QDate(2026, 1, 2), time), QStringLiteral("T"), QStringLiteral("m"), {}};
        QCOMPARE(entry.timeStr(), text);
    }

    void entryTakesTheCurrentLocalTime() {
        const QDateTime before = QDateTime::currentDateTime();
        captureStdout([] { DebugLog::instance().log(QStringLiteral("T"), QStringLiteral("now")); });
        const QDateTime at = DebugLog::instance().entries().first().time;
        // The stamp must fall between the two readings around the call, with 1 ms of slack at the
        // lower end.
        QVERIFY(at >= before.addMSecs(-1) && at <= QDateTime::currentDateTime());
        QCOMPARE(at.timeSpec(), Qt::LocalTime);
    }
};

QTEST_GUILESS_MAIN(TestDebugLog)
#include "tst_debug_log.moc"
