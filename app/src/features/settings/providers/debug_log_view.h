#pragma once

#include "core/log/debug_log.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class AppScope;

// The debug-log screen's view of DebugLog: a copy taken at open(), at a filter change and at
// clear(), not refreshed while the screen sits idle. The selected tag ("ALL" = every tag) stays
// selected after a clear even when no entry carries it any more.
//
// Text form of an entry: "[HH:mm:ss] [TAG] message", then "\n  details" when it has details;
// entries joined by "\n", newest first. Copy and share always carry the whole copy, not the
// filtered view. The log holds no secret (DebugLog's rule); shared text leaves only by the
// person's own action.
class DebugLogView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList entries READ shownEntries NOTIFY changed)
    Q_PROPERTY(QStringList tags READ tags NOTIFY changed)
    Q_PROPERTY(QString selectedTag READ selectedTag NOTIFY changed)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY changed)
public:
    static inline const QString kAll = QStringLiteral("ALL");
    static inline const QString kShareHeading = QStringLiteral("Qorvane Debug Logs:");

    explicit DebugLogView(DebugLog &log, QObject *parent = nullptr);

    static std::unique_ptr<DebugLogView> provide(AppScope &scope);

    // Maps with time, tag, message, details, hasDetails.
    QVariantList shownEntries() const;
    // "ALL", then each tag in the order it first occurs (newest first).
    QStringList tags() const { return tagsOf(m_entries); }
    QString selectedTag() const { return m_tag; }
    int shownCount() const;

    // A fresh start: "ALL" and a new copy of the log.
    Q_INVOKABLE void open();
    Q_INVOKABLE void selectTag(const QString &tag);
    Q_INVOKABLE void clear();

    // What copy puts on the clipboard, and what share hands over.
    Q_INVOKABLE QString copyText() const { return textForm(m_entries); }
    Q_INVOKABLE QString shareText() const;

    static QString textForm(const QList<LogEntry> &entries);
    static QStringList tagsOf(const QList<LogEntry> &entries);

signals:
    void changed();

private:
    void refresh();

    DebugLog &m_log;
    QList<LogEntry> m_entries;
    QString m_tag = kAll;
};
