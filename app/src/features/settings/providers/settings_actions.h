#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class AppScope;
class Clock;
class LinkOpener;
class PreferenceStore;
class QJSEngine;
class QQmlEngine;
class ShareService;
class SnackbarQueue;

// What the settings tab does outside the app: pages of the service's site, the feedback mail and
// the configuration export (written privately, then shared through the desktop's share layer).
class SettingsActions : public QObject {
    Q_OBJECT
public:
    static inline const QString kFeedbackSubject = QStringLiteral("Qorvane Feedback");

    SettingsActions(QUrl siteUrl, PreferenceStore &prefs, Clock &clock, LinkOpener &opener,
                    ShareService &share, SnackbarQueue *notices, QString exportDir,
                    QObject *parent = nullptr);

    static std::unique_ptr<SettingsActions> provide(AppScope &scope);

    // The site's page at `path` ("/faq", "/rate", "/privacy", "/terms"); nothing when it cannot
    // be opened.
    Q_INVOKABLE bool openSitePage(const QString &path);
    Q_INVOKABLE bool sendFeedback();
    // Writes the configuration and shares it; a failure is told in the snackbar. True when shared.
    Q_INVOKABLE bool exportConfig();

    static QUrl sitePage(const QUrl &site, const QString &path);

private:
    QUrl m_siteUrl;
    PreferenceStore &m_prefs;
    Clock &m_clock;
    LinkOpener &m_opener;
    ShareService &m_share;
    SnackbarQueue *m_notices;
    QString m_exportDir;
};
