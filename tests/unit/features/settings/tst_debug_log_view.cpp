// The debug-log screen's view: text form, tag chips in order of first occurrence, the filter, and
// copy/share carrying the whole log whatever the filter.
#include "core/log/debug_log.h"
#include "features/settings/providers/debug_log_view.h"

#include <QTest>

namespace {
// The date is a fixed filler, since the text form prints just the time. Details left out arrive as
// nullopt, which is not the same as a present but empty QString; textForm below shows the
// difference.
LogEntry entry(const char *time, const char *tag, const char *message, std::optional<QString> details = {}) {
    return {QDateTime(QDate(2026, 3, 19),
                      QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm:ss"))),
            QString::fromLatin1(tag), QString::fromLatin1(message), std::move(details)};
}
} // namespace

class TestDebugLogView : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function. The log is one shared instance, so entries from
    // an earlier test would otherwise change the tags and counts of the next.
    void init() { DebugLog::instance().clear(); }

    void textForm() {
        // The entries have no details, details with text, and details that are present but empty.
        // Their times are out of order, so the expected text also shows that the list's order is
        // kept and not sorted.
        const QList<LogEntry> entries = {
            entry("09:05:07", "VPN", "Connected"),
            entry("09:05:01", "API", "GET /servers", QStringLiteral("status 200")),
            entry("23:59:59", "AUTH", "Signed in", QString())};
        // Details go on a line of their own, indented by two spaces. Present but empty details
        // still produce that line, which is why the text ends in two bare spaces. Newlines
        // separate lines and none follows the last.
        QCOMPARE(DebugLogView::textForm(entries), QStringLiteral("[09:05:07] [VPN] Connected\n"
                                                                 "[09:05:01] [API] GET /servers\n"
                                                                 "  status 200\n"
                                                                 "[23:59:59] [AUTH] Signed in\n"
                                                                 "  "));
        QCOMPARE(DebugLogView::textForm({}), QString());
        QCOMPARE(DebugLogView::tagsOf(entries), (QStringList{"ALL", "VPN", "API", "AUTH"}));
    }

    void filterCopyAndClear() {
        DebugLog &log = DebugLog::instance();
        log.log(QStringLiteral("API"), QStringLiteral("first"));
        log.log(QStringLiteral("VPN"), QStringLiteral("second"), QStringLiteral("more"));
        log.log(QStringLiteral("API"), QStringLiteral("third"));
        DebugLogView view(log);
        view.open();
        QCOMPARE(view.tags(), (QStringList{"ALL", "API", "VPN"})); // newest first: "third" is API
        QCOMPARE(view.shownCount(), 3);

        view.selectTag(QStringLiteral("VPN"));
        QCOMPARE(view.shownCount(), 1);
        QCOMPARE(view.shownEntries().first().toMap().value("message").toString(), QStringLiteral("second"));
        // "second" is the one entry logged with details. Its details line makes the whole log four
        // lines long, so the copied text has three newlines even while the filter shows one entry.
        QVERIFY(view.shownEntries().first().toMap().value("hasDetails").toBool());
        // Copy and share carry every entry, not just the shown one.
        QCOMPARE(view.copyText().count(QLatin1Char('\n')), 3);
        QVERIFY(view.shareText().startsWith(QStringLiteral("Qorvane Debug Logs:\n\n[")));
        QCOMPARE(view.shareText(), QStringLiteral("Qorvane Debug Logs:\n\n") + view.copyText());

        // Logged meanwhile: seen only at the next refresh point.
        log.log(QStringLiteral("ERROR"), QStringLiteral("late"));
        // The count is still ALL, API and VPN, because the view works from what it read at its
        // last refresh. Selecting a tag is such a refresh, and it puts the newer ERROR ahead of
        // the others.
        QCOMPARE(view.tags().size(), 3);
        view.selectTag(QStringLiteral("ALL"));
        QCOMPARE(view.tags(), (QStringList{"ALL", "ERROR", "API", "VPN"}));

        view.selectTag(QStringLiteral("VPN"));
        // Clearing empties the log itself as well as the view, as the check on log.entries()
        // shows. The filter survives even though its chip is gone.
        view.clear();
        QCOMPARE(view.tags(), QStringList{"ALL"});
        QCOMPARE(view.selectedTag(), QStringLiteral("VPN")); // stays selected, shows nothing
        QCOMPARE(view.shownCount(), 0);
        QCOMPARE(view.copyText(), QString());
        QVERIFY(log.entries().isEmpty());

        // Opening again puts the filter back to ALL, so a leftover tag cannot keep the reopened
        // screen empty.
        view.open();
        QCOMPARE(view.selectedTag(), QStringLiteral("ALL"));
    }
};

QTEST_GUILESS_MAIN(TestDebugLogView)
#include "tst_debug_log_view.moc"
