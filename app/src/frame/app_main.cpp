/*
 * Runs start-up as a coroutine: a static hook creates the scope with its preference store, then
 * launches the sequence on the AppMain that the scope supplies. The object may be gone after a
 * suspension, so a guarded pointer is checked before members are used again. The ready flag is set
 * last and gates the default-settings pass. The toolkit translator follows the locale notifier for
 * as long as the object lives.
 */
#include "frame/app_main.h"

#include "core/async/clock.h"
#include "core/async/spawn.h"
#include "core/config/endpoints.h"
#include "core/l10n/app_strings.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "features/settings/utils/default_settings.h"
#include "frame/router/deep_link.h"
#include "frame/router/deep_link_service.h"
#include "shared/providers/language_choice.h"
#include "shared/providers/locale_notifier.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QQmlEngine>
#include <QTranslator>

namespace {

const QString kTag = QStringLiteral("APP");

// These values go only into keys that are still absent, so a changed value here does not reach a
// store that already holds the key.
const PrefSeed kSeed[] = {
    {Prefs::killSwitch, false},        {Prefs::autoConnect, false}, {Prefs::selectedProtocol, "Auto"},
    {Prefs::dnsServer, "Qorvane DNS"}, {Prefs::themeMode, "dark"},  {Prefs::onboardingDone, false},
    {Prefs::blockAds, false},
};

} // namespace

AppMain::AppMain(AppScope &scope, QObject *parent) : QObject(parent), m_scope(scope) {}

// The application does not own an installed translator, so it is withdrawn before the unique_ptr
// frees it.
AppMain::~AppMain() {
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

std::unique_ptr<AppMain> AppMain::provide(AppScope &scope) {
    return std::make_unique<AppMain>(scope);
}

void AppMain::start(QQmlEngine *engine) {
    if (AppScope::hasCurrent())
        return;
    auto *scope = new AppScope;
    AppScope::setCurrent(scope);
    // The scope's objects back the engine's singletons, so they go with the engine.
    QObject::connect(engine, &QObject::destroyed, [scope] {
        // Cleared before the delete, so a lookup during teardown finds no scope instead of a
        // half-destroyed one.
        AppScope::setCurrent(nullptr);
        delete scope;
    });
    // Must come before run(), which fetches the store from this scope.
    scope->override<PreferenceStore>(PreferenceStore::load());
    QGuiApplication::setFont(QFont(QStringLiteral("Inter")));
    spawn(scope->get<AppMain>().run(QCoreApplication::arguments(), LanguageChoice::platformLanguage()), kTag);
}

// The parameters are taken by value because the coroutine outlives the temporaries start() passes;
// references would dangle after the first suspension.
QCoro::Task<void> AppMain::run(QStringList arguments, QString platformLanguage) {
    QPointer<AppMain> self(this);
    const Endpoints &endpoints = m_scope.get<Endpoints>();
    const QString link = DeepLink::fromArguments(arguments);
    // Without a link the socket is not tried. When forwarding fails, this process starts normally
    // and keeps the link for its own router further down.
    if (!link.isEmpty() && co_await DeepLinkService::forward(endpoints.appSocket, link)) {
        DebugLog::instance().log(kTag, QStringLiteral("Enlace entregado a la instancia abierta"));
        // Queued, so that quit() runs from the event loop; called directly before exec() has
        // begun, it would have no effect.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
        co_return;
    }
    if (!self)
        co_return;
    PreferenceStore &prefs = m_scope.get<PreferenceStore>();
    co_await prepare(prefs, platformLanguage, m_scope.clock());
    if (!self)
        co_return;
    LocaleNotifier &locale = m_scope.get<LocaleNotifier>();
    // The first call covers the language already settled and the connection covers later changes.
    // With this object as context, the connection ends when the object does.
    installToolkitTranslations(locale.language());
    connect(&locale, &LocaleNotifier::changed, this,
            [this, &locale] { installToolkitTranslations(locale.language()); });

    DeepLinkService &links = m_scope.get<DeepLinkService>();
    // Stored before ready is announced, so a handler of readyChanged can already call
    // handleInitialLink().
    links.setInitialLink(link);
    // A second start without a link runs on its own; it never takes the first one's socket.
    const bool taken = co_await DeepLinkService::isAnswered(endpoints.appSocket);
    if (!self)
        co_return;
    // listen() may remove an existing socket file, which would cut off a running instance that
    // answers there.
    if (!taken)
        links.listen(endpoints.appSocket);
    m_ready = true;
    emit readyChanged();
}

QCoro::Task<void> AppMain::prepare(PreferenceStore &prefs, QString platformLanguage, Clock &clock) {
    co_await seedDefaultPreferences(prefs);
    const LanguageChoice choice = LanguageChoice::choose(prefs, platformLanguage);
    AppStrings::setCurrentLanguage(choice.language);
    if (choice.store)
        co_await prefs.set(Prefs::appLanguage, choice.language);
    co_await ensureFirstLaunchDate(prefs, clock);
}

void AppMain::firstFrameShown() {
    // The started flag is set before the task is spawned, so a repeated call cannot begin a second
    // pass.
    if (!m_ready || m_defaultsStarted)
        return;
    m_defaultsStarted = true;
    spawn(DefaultSettings::applyIfNeeded(m_scope.get<PreferenceStore>()), kTag);
}

QCoro::Task<bool> AppMain::seedDefaultPreferences(PreferenceStore &prefs) {
    // One save for the whole seed: on a first start it stands before the first frame.
    auto write = prefs.writeAllIfAbsent(QList<PrefSeed>(std::begin(kSeed), std::end(kSeed)));
    co_return co_await std::move(write);
}

QCoro::Task<bool> AppMain::ensureFirstLaunchDate(PreferenceStore &prefs, Clock &clock) {
    // An existing date is left alone, so later starts succeed here without a save.
    if (prefs.contains(Prefs::firstLaunchDate))
        co_return true;
    co_return co_await prefs.set(Prefs::firstLaunchDate,
                                 clock.wallNow().toLocalTime().toString(Qt::ISODateWithMs));
}

void AppMain::installToolkitTranslations(const QString &language) {
    // The old translator goes before the new one is tried. If no catalogue loads, for example no
    // qtbase_es for "es", the toolkit shows its built-in texts and not those of the previous
    // language.
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_") + language,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        m_translator = std::move(translator);
    }
}
