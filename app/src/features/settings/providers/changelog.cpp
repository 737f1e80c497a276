/*
 * Holds the built-in release notes and decides whether to present them after the app's version
 * changes. The version last seen lives in the preference store, and shouldShowAfterUpdate()
 * compares it with the running one. Both showIfNeeded() and claimWhatsNew() ask that question
 * first and then record the running version; the first waits for the write, the second does not.
 */
#include "features/settings/providers/changelog.h"

#include "core/async/spawn.h"
#include "core/l10n/app_strings.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/preference_write_error.h"
#include "data/services/prefs.h"
#include "shared/providers/build_info.h"

namespace {

const QString kKey = prefKey(Prefs::lastSeenVersion);

struct Release {
    const char *version;
    const char *date;
    std::initializer_list<const char *> keys;
};

// The order here is the order of the entries. The keys are looked up in AppStrings for the
// requested language, while version and date are shown as written. A version must match the app's
// version string exactly to be marked current.
const Release kReleases[] = {
    {"2.0.0",
     "19 marzo 2026",
     {"changelogMultiLang", "changelogTheme", "changelogBiometric", "changelogQuality", "changelogDataUsage",
      "changelogAutoReconnect", "changelogSpeedTest", "changelogServerMap", "changelogTrustedWifi",
      "changelogWireGuard", "changelogXrayDownload", "changelogOfflineCache"}},
    {"1.0.0",
     "16 marzo 2026",
     {"changelogInitialRelease", "changelogVless", "changelogHysteria2Cdn", "changelogKillSwitch",
      "changelogServerPing", "changelogReferrals", "changelogDarkTheme"}},
};

} // namespace

ChangelogHelper::ChangelogHelper(PreferenceStore &prefs, QString appVersion, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_version(std::move(appVersion)) {}

std::unique_ptr<ChangelogHelper> ChangelogHelper::provide(AppScope &scope) {
    return std::make_unique<ChangelogHelper>(scope.get<PreferenceStore>(), BuildInfo::version());
}

QList<ChangelogEntry> ChangelogHelper::entries(const QString &language) {
    QList<ChangelogEntry> out;
    for (const Release &release : kReleases) {
        ChangelogEntry entry{QString::fromLatin1(release.version), QString::fromLatin1(release.date), {}};
        for (const char *key : release.keys)
            entry.changes << AppStrings::get(QString::fromLatin1(key), language);
        out << entry;
    }
    return out;
}

QVariantList ChangelogHelper::entriesForView(const QString &language) const {
    QVariantList out;
    for (const ChangelogEntry &entry : entries(language))
        out << QVariantMap{{QStringLiteral("version"), entry.version},
                           {QStringLiteral("date"), entry.date},
                           {QStringLiteral("changes"), entry.changes},
                           {QStringLiteral("current"), entry.version == m_version}};
    return out;
}

// Tests for difference, not for newer: with "2.0.0" stored, running "1.0.0" also answers true.
bool ChangelogHelper::shouldShowAfterUpdate() const {
    try {
        return m_prefs.get(Prefs::lastSeenVersion) != std::optional<QString>(m_version);
    } catch (...) {
        return true; // a value of another kind is no version
    }
}

QCoro::Task<> ChangelogHelper::markVersionSeen() {
    auto write = m_prefs.set(Prefs::lastSeenVersion, m_version);
    const bool saved = co_await std::move(write);
    if (!saved)
        throw PreferenceWriteError(kKey);
}

QCoro::Task<> ChangelogHelper::showIfNeeded(std::function<bool()> stillShown, std::function<void()> show) {
    if (!shouldShowAfterUpdate())
        co_return;
    auto mark = markVersionSeen();
    // Recording comes before showing: if the write fails, the exception leaves here and show is
    // not called.
    co_await std::move(mark);
    // Asked after the wait, since the view may have gone in the meantime. An empty stillShown
    // counts as yes.
    if (stillShown && !stillShown())
        co_return;
    if (show)
        show();
}

bool ChangelogHelper::claimWhatsNew() {
    if (!shouldShowAfterUpdate())
        return false;
    // The caller gets its answer without waiting for the write, so true does not mean the version
    // was saved.
    spawn(markVersionSeen(), QStringLiteral("CHANGELOG"));
    return true;
}
