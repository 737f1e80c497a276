/*
 * Turns requests from the settings tab into work for other services: a site page or the feedback
 * mail goes to the link opener, while the export is written to a directory and the resulting path
 * is handed to the share service. The object keeps no state between calls; it holds references to
 * the services it was given, so those must outlive it.
 */
#include "features/settings/providers/settings_actions.h"

#include "core/async/clock.h"
#include "core/config/endpoints.h"
#include "core/l10n/app_strings.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "features/settings/services/config_export.h"
#include "shared/services/link_opener.h"
#include "shared/services/share_service.h"
#include "shared/services/snackbar_queue.h"

namespace {
const QString kTag = QStringLiteral("SETTINGS");
} // namespace

SettingsActions::SettingsActions(QUrl siteUrl, PreferenceStore &prefs, Clock &clock, LinkOpener &opener,
                                 ShareService &share, SnackbarQueue *notices, QString exportDir,
                                 QObject *parent)
    : QObject(parent), m_siteUrl(std::move(siteUrl)), m_prefs(prefs), m_clock(clock), m_opener(opener),
      m_share(share), m_notices(notices), m_exportDir(std::move(exportDir)) {}

std::unique_ptr<SettingsActions> SettingsActions::provide(AppScope &scope) {
    return std::make_unique<SettingsActions>(
        scope.get<Endpoints>().siteUrl, scope.get<PreferenceStore>(), scope.clock(), scope.get<LinkOpener>(),
        scope.get<ShareService>(), &scope.get<SnackbarQueue>(), ConfigExport::privateDir());
}

// Joins `path` to the site's own path, so a site under a sub-path keeps it: "/app/" with "/faq"
// gives "/app/faq", and "/" with "/faq" gives "/faq". `path` must bring its leading slash, because
// the trailing ones of the base are cut.
QUrl SettingsActions::sitePage(const QUrl &site, const QString &path) {
    QUrl page = site;
    QString base = page.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    page.setPath(base + path);
    page.setQuery(QString());
    page.setFragment(QString());
    return page;
}

bool SettingsActions::openSitePage(const QString &path) {
    const QUrl page = sitePage(m_siteUrl, path);
    if (!m_opener.canOpen(page))
        return false;
    return m_opener.open(page);
}

bool SettingsActions::sendFeedback() {
    return m_opener.mailSupport(kFeedbackSubject);
}

bool SettingsActions::exportConfig() {
    QString path;
    // Only the writing is guarded: when it throws, nothing is shared and the snackbar, if there is
    // one, tells the user.
    try {
        path = ConfigExport::writeConfigFile(m_prefs, m_exportDir, m_clock.wallNow());
    } catch (const std::exception &e) {
        DebugLog::instance().error(kTag, QStringLiteral("exportConfig: fallo"), e);
        if (m_notices)
            m_notices->show(AppStrings::get(QStringLiteral("errorGeneric")));
        return false;
    }
    return m_share.shareFile(path, ConfigExport::kSubject).saved();
}
