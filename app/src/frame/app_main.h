#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>

class AppScope;
class Clock;
class PreferenceStore;
class QQmlEngine;
class QJSEngine;
class QTranslator;

// The App's entry point and start-up sequence. The module's plugin calls start() when an engine
// first imports Qorvane.App, before any of its types is created:
//
//  1. a command-line link is first offered to an instance already running; if it takes it,
//     this process ends;
//  2. load the preference store and put it into a new provider scope;
//  3. seed the first-run values (only keys still absent):
//       kill_switch false, auto_connect false, selected_protocol "Auto",
//       dns_server "Qorvane DNS", theme_mode "dark", onboarding_done false, block_ads false;
//  4. settle the language (LanguageChoice) and the toolkit's own translations;
//  5. record the first launch date;
//  6. listen for links, and mark the start-up done (`Startup.ready`): the root shows the router;
//  7. once the window has drawn its first frame (the root calls firstFrameShown()), the settings'
//     default pass (DefaultSettings::applyIfNeeded).
//
// The default pass waits for the first frame because on a first start it is a dozen saves, each
// waiting for the disk, and nothing needs it before: every key it writes that the seed does not
// reads as the same value while absent (its typed fallback is the default).
//
// A failing step does not end start-up: a preference that cannot be saved is still held for the
// run, and an app that never opens helps nobody.
class AppMain : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
public:
    explicit AppMain(AppScope &scope, QObject *parent = nullptr);
    ~AppMain() override;

    static std::unique_ptr<AppMain> provide(AppScope &scope);

    // The plugin's hook. Does nothing when a scope was already set (a test drives start-up).
    static void start(QQmlEngine *engine);

    // Steps 3 to 5 on a loaded store.
    static QCoro::Task<void> prepare(PreferenceStore &prefs, QString platformLanguage, Clock &clock);
    static QCoro::Task<bool> seedDefaultPreferences(PreferenceStore &prefs);
    static QCoro::Task<bool> ensureFirstLaunchDate(PreferenceStore &prefs, Clock &clock);

    // The whole sequence on a scope whose PreferenceStore is injected; `arguments` is argv.
    QCoro::Task<void> run(QStringList arguments, QString platformLanguage);

    bool ready() const { return m_ready; }

    // Step 7; only the first call after start-up is done does anything.
    Q_INVOKABLE void firstFrameShown();

signals:
    void readyChanged();

private:
    void installToolkitTranslations(const QString &language);

    AppScope &m_scope;
    bool m_ready = false;
    bool m_defaultsStarted = false;
    std::unique_ptr<QTranslator> m_translator;
};
