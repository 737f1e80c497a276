/*
 * Drives XrayDownloadController with a manager whose download stays suspended until the test ends
 * it. Starting the controller reaches `downloadAndExtract()`; the test then plays progress or an
 * error, finishes with a path or with nothing, and reads the caption, error text and signals. Work
 * may continue through the event loop, so `settle()` stands between such an action and its check.
 * Each test declares the manager before the controller, so the manager is destroyed last.
 */
#include "core/l10n/app_strings.h"
#include "features/home/providers/xray_download_controller.h"
#include "platform/xray_binary_manager.h"
#include "support/test_gate.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A manager whose download the test plays: progress, a failure, and the end (path or none).
class PlayedManager : public XrayBinaryManager {
public:
    // Counts the downloads really begun, which tells a retry that works from a second start that
    // is ignored.
    int started = 0;
    TestGate<std::optional<QString>> end;

    QCoro::Task<std::optional<QString>> downloadAndExtract() override {
        ++started;
        setDownloading(true);
        // Suspends until `finish()` opens the gate, with the downloading flag set meanwhile. A
        // retry waits on the same gate again, so each download needs its own `finish()`.
        const std::optional<QString> path = co_await end.wait();
        setDownloading(false);
        co_return path;
    }
    void driveProgress(double p) { setProgress(p); }
    void driveError(const QString &text) { setError(text); }
    void finish(std::optional<QString> path) { end.open(std::move(path)); }
};

// Handling one event can post another, so a single pass could leave a continuation waiting in the
// queue.
void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestXrayDownloadController : public QObject {
    Q_OBJECT

private slots:
    // The captions are compared as literal English text, so the language is fixed first.
    void initTestCase() { AppStrings::setCurrentLanguage(QStringLiteral("en")); }

    void caption_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("caption");
        QTest::newRow("nothing yet") << 0.0 << "Connecting...";
        QTest::newRow("a little drops the fraction") << 0.005 << "0%";
        // Percentages are cut, not rounded: 99.9 shows as 99%, so 100% does not appear before the
        // end.
        QTest::newRow("almost done") << 0.999 << "99%";
        QTest::newRow("done") << 1.0 << "100%";
    }
    void caption() {
        QFETCH(double, progress);
        QFETCH(QString, caption);
        PlayedManager manager;
        XrayDownloadController sheet(manager);
        manager.driveProgress(progress);
        QCOMPARE(sheet.caption(), caption);
        QCOMPARE(sheet.indeterminate(), progress <= 0.0);
    }

    void errorSwapsTheViewAndRetryStartsAgain() {
        PlayedManager manager;
        XrayDownloadController sheet(manager);
        sheet.start();
        sheet.start(); // one download at a time
        settle();
        QCOMPARE(manager.started, 1);

        manager.driveError(QStringLiteral("disk full"));
        QVERIFY(sheet.hasError());
        QCOMPARE(sheet.errorText(), QStringLiteral("disk full"));
        // The download now ends without a path, which alone would mean the generic error. The
        // specific text already shown has to survive it.
        manager.finish(std::nullopt);
        settle();
        QCOMPARE(sheet.errorText(), QStringLiteral("disk full"));

        sheet.retry();
        settle();
        QVERIFY(!sheet.hasError());
        QCOMPARE(manager.started, 2);

        QSignalSpy succeeded(&sheet, &XrayDownloadController::succeeded);
        manager.finish(QStringLiteral("/opt/qorvane/engine"));
        settle();
        QCOMPARE(succeeded.count(), 1);
        QCOMPARE(succeeded.at(0).at(0).toString(), QStringLiteral("/opt/qorvane/engine"));
    }

    // Neither a path nor a failure: shown as a failure, never as a download running for ever.
    void endingWithNothingIsAnError() {
        PlayedManager manager;
        XrayDownloadController sheet(manager);
        QSignalSpy succeeded(&sheet, &XrayDownloadController::succeeded);
        sheet.start();
        settle();
        manager.driveProgress(0.4);
        manager.finish(std::nullopt);
        settle();
        QVERIFY(sheet.hasError());
        // No error was reported, so the controller supplies the general text itself.
        QCOMPARE(sheet.errorText(), AppStrings::get(QStringLiteral("errorGeneric")));
        QCOMPARE(succeeded.count(), 0);
        sheet.retry();
        settle();
        QVERIFY(!sheet.hasError());
        QCOMPARE(manager.started, 2);
        // Ends the retried download too, so its coroutine is not left suspended when the manager
        // goes.
        manager.finish(std::nullopt);
        settle();
    }

    void theDesktopManagerEndsAsAnError() {
        // The base class as it is, without the played download: its own `downloadAndExtract()` has
        // to lead to an error view.
        XrayBinaryManager manager;
        XrayDownloadController sheet(manager);
        sheet.start();
        settle();
        QVERIFY(sheet.hasError());
    }

    void cancelStopsTheDownload() {
        PlayedManager manager;
        XrayDownloadController sheet(manager);
        QSignalSpy cancelled(&sheet, &XrayDownloadController::cancelled);
        QSignalSpy succeeded(&sheet, &XrayDownloadController::succeeded);
        sheet.start();
        settle();
        manager.driveProgress(0.5);
        sheet.cancel();
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(manager.progress(), 0.0);
        // Cancelling does not wake the coroutine at the gate. It still ends later, here with a
        // path, and that late result must not be reported as a success.
        manager.finish(QStringLiteral("/late"));
        settle();
        QCOMPARE(succeeded.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestXrayDownloadController)
#include "tst_xray_download_controller.moc"
