/*
 * Holds a snapshot of the log and derives the rows, tag list, count and texts from it. After
 * construction, refresh() is the one place where the snapshot is replaced, and it ends by emitting
 * changed(), so the views re-read the derived values together. open(), selectTag() and clear()
 * first alter the tag or the log and then go through it.
 */
#include "features/settings/providers/debug_log_view.h"

#include "core/scope/app_scope.h"

DebugLogView::DebugLogView(DebugLog &log, QObject *parent) : QObject(parent), m_log(log) {
    m_entries = m_log.entries();
}

std::unique_ptr<DebugLogView> DebugLogView::provide(AppScope &) {
    return std::make_unique<DebugLogView>(DebugLog::instance());
}

QVariantList DebugLogView::shownEntries() const {
    QVariantList out;
    for (const LogEntry &entry : m_entries) {
        if (m_tag != kAll && entry.tag != m_tag)
            continue;
        // details is an empty string both for an entry without details and for one whose details
        // are empty; hasDetails tells the two apart.
        out << QVariantMap{{QStringLiteral("time"), entry.timeStr()},
                           {QStringLiteral("tag"), entry.tag},
                           {QStringLiteral("message"), entry.message},
                           {QStringLiteral("details"), entry.details.value_or(QString())},
                           {QStringLiteral("hasDetails"), entry.details.has_value()}};
    }
    return out;
}

int DebugLogView::shownCount() const {
    // Must follow the same filter rule as shownEntries(), or the count and the rows disagree.
    if (m_tag == kAll)
        return int(m_entries.size());
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [this](const LogEntry &e) { return e.tag == m_tag; }));
}

void DebugLogView::refresh() {
    m_entries = m_log.entries();
    emit changed();
}

void DebugLogView::open() {
    m_tag = kAll;
    refresh();
}

void DebugLogView::selectTag(const QString &tag) {
    m_tag = tag;
    refresh();
}

void DebugLogView::clear() {
    m_log.clear();
    refresh();
}

QString DebugLogView::shareText() const {
    // With an empty snapshot this is the heading and two newlines.
    return kShareHeading + QStringLiteral("\n\n") + textForm(m_entries);
}

QString DebugLogView::textForm(const QList<LogEntry> &entries) {
    QStringList lines;
    for (const LogEntry &entry : entries) {
        QString line = QLatin1Char('[') + entry.timeStr() + QStringLiteral("] [") + entry.tag +
                       QStringLiteral("] ") + entry.message;
        if (entry.details)
            line += QStringLiteral("\n  ") + *entry.details;
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList DebugLogView::tagsOf(const QList<LogEntry> &entries) {
    QStringList tags{kAll};
    for (const LogEntry &entry : entries) {
        if (!tags.contains(entry.tag))
            tags << entry.tag;
    }
    return tags;
}
