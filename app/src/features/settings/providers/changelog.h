#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QCoroTask>

#include <functional>
#include <memory>

class AppScope;
class PreferenceStore;

// One release's notes: version, date (not translated) and its change lines.
struct ChangelogEntry {
    QString version;
    QString date;
    QStringList changes;
};

// The release notes this build carries, and the what's-new sheet shown once per version
// (`ChangelogHelper`). "last_seen_version" is written before the sheet shows, so an app that ends
// while the sheet is open does not show it again. The sheet shows the newest entry.
class ChangelogHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
public:
    ChangelogHelper(PreferenceStore &prefs, QString appVersion, QObject *parent = nullptr);

    static std::unique_ptr<ChangelogHelper> provide(AppScope &scope);

    QString appVersion() const { return m_version; }

    // Newest first; the change lines in `language`.
    static QList<ChangelogEntry> entries(const QString &language);
    // For the views: maps with version, date, changes and current (the running version's entry).
    Q_INVOKABLE QVariantList entriesForView(const QString &language) const;

    // True when "last_seen_version" is absent or differs from the running version.
    bool shouldShowAfterUpdate() const;
    QCoro::Task<> markVersionSeen();
    // Shows the sheet when due: marks the version seen first, then calls `show` only if
    // `stillShown` still holds. Completes when marked (at once when nothing is due).
    QCoro::Task<> showIfNeeded(std::function<bool()> stillShown, std::function<void()> show);
    // The sheet's own start: true when it should open now (the version is then being marked).
    Q_INVOKABLE bool claimWhatsNew();

private:
    PreferenceStore &m_prefs;
    QString m_version;
};
