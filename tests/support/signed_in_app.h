#pragma once

// The real App signed in from the stand-in's stored demo session, for the view tests of the
// account's inner pages: it opens a location and finds, reads, clicks and pictures what it shows.

#include "core/async/clock.h"
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "features/servers/providers/servers_notifier.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "platform/google/google_sign_in.h"
#include "support/app_view.h"
#include "support/backend_sim.h"
#include "support/home_first_run.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

class SignedInApp {
public:
    static inline const QString kDemoToken = QStringLiteral("demo-session-3b9f1c7e5a2d4086");

    BackendSim sim;
    QTemporaryDir dir;
    // Points more services at the stand-in before start-up reads them (the sim is running then).
    std::function<void(Endpoints &)> adjustEndpoints;
    AppScope scope;
    std::unique_ptr<QQuickView> view;

    // Signed in as the demo account, on "/home"; `session` false starts signed out.
    bool start(int width = 1000, int height = 820, const QString &theme = QStringLiteral("dark"),
               bool session = true) {
        if (!sim.start())
            return false;
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        runTask(prefs->setString(QStringLiteral("app_language"), QStringLiteral("es")));
        runTask(prefs->setString(QStringLiteral("theme_mode"), theme));
        runTask(prefs->setBool(QStringLiteral("onboarding_post_login_done"), true));
        plantHomeFirstRunSeen(*prefs);
        scope.override<PreferenceStore>(std::move(prefs));
        // Every other address stays the test environment's dead loopback port.
        auto endpoints = std::make_unique<Endpoints>(Endpoints::fromEnvironment());
        endpoints->backendBaseUrl = sim.baseUrl();
        endpoints->appSocket = dir.filePath(QStringLiteral("app.sock"));
        if (adjustEndpoints)
            adjustEndpoints(*endpoints);
        scope.override<Endpoints>(std::move(endpoints));
        scope.override<Clock>(std::make_unique<SystemClock>());
        auto store = std::make_unique<MemorySecureStore>();
        if (session)
            runTask(store->write(QStringLiteral("session_token"), kDemoToken));
        scope.override<SecureStore>(std::move(store));
        scope.override<GoogleSignIn>(std::make_unique<NoGoogle>());
        scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
        AppScope::setCurrent(&scope);
        runTask(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("es")));

        QString error;
        view = showAppView(width, height, &error);
        if (!view) {
            qWarning().noquote() << error;
            return false;
        }
        const QString start = session ? QStringLiteral("/home") : QStringLiteral("/welcome");
        return QTest::qWaitFor([&] { return router().location() == start; }, 10000);
    }
    ~SignedInApp() {
        if (scope.has<ServersNotifier>() &&
            !QTest::qWaitFor([&] { return !scope.get<ServersNotifier>().state().isLoading(); }, 20000))
            qWarning("the server list was still loading when the test ended");
        // Let requests still on the wire end before their clients go.
        QTest::qWait(300);
        view.reset();
        AppScope::setCurrent(nullptr);
    }

    // Opens a location on top of the current page and waits until `name` is shown.
    bool open(const QString &location, const QString &name) {
        router().push(location);
        return QTest::qWaitFor([&] { return settledOn(name); }, 10000);
    }

    // Popups live in the window's overlay, beside the App's root: search from the top.
    QQuickItem *find(const QString &name) const { return findItem(view->contentItem(), name); }
    QQuickItem *find(const QString &parent, const QString &name) const {
        return findItem(find(parent), name);
    }
    // The first shown item named `name` at or below `root`.
    static QQuickItem *findShown(QQuickItem *root, const QString &name) {
        if (!root || !root->isVisible())
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems())
            if (QQuickItem *found = findShown(child, name))
                return found;
        return nullptr;
    }
    // Whether a shown item anywhere in the window (popups included) has a text holding `needle`.
    bool showsText(const QString &needle) const { return holdsText(view->contentItem(), needle); }
    static bool holdsText(QQuickItem *root, const QString &needle) {
        if (!root || !root->isVisible())
            return false;
        if (root->property("text").toString().contains(needle))
            return true;
        for (QQuickItem *child : root->childItems())
            if (holdsText(child, needle))
                return true;
        return false;
    }
    bool shown(const QString &name) const {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    bool settledOn(const QString &name) {
        if (!shown(name))
            return false;
        QTest::qWait(400);
        return true;
    }
    QString text(const QString &name) const {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    Router &router() { return scope.get<Router>(); }

    void click(QQuickItem *item) {
        QVERIFY(item && item->isVisible());
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    void click(const QString &name) {
        QQuickItem *item = find(name);
        QVERIFY2(item && item->isVisible(), qPrintable(name));
        click(item);
    }
    QString snackbarText() {
        QQuickItem *bar = find(QStringLiteral("snackbarText"));
        return bar && bar->isVisible() ? bar->property("text").toString() : QString();
    }
    void shot(const QString &name) {
        const QString dirPath = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
        if (dirPath.isEmpty())
            return;
        QTest::qWait(800);
        QDir().mkpath(dirPath);
        view->grabWindow().save(dirPath + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // Walks Tab `steps` times from `first`; every focused item must have an accessible name.
    // Returns the object names reached (empty names are skipped).
    QSet<QString> tabWalk(QQuickItem *first, int steps) {
        QSet<QString> reached;
        if (!first)
            return reached;
        first->forceActiveFocus(Qt::TabFocusReason);
        for (int i = 0; i < steps; ++i) {
            QQuickItem *item = view->activeFocusItem();
            if (!item)
                break;
            QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(item);
            const QString name = a11y ? a11y->text(QAccessible::Name) : QString();
            if (name.isEmpty())
                unnamed << item->objectName() + QLatin1Char(' ') +
                               QLatin1String(item->metaObject()->className());
            if (!item->objectName().isEmpty())
                reached.insert(item->objectName());
            QTest::keyClick(view.get(), Qt::Key_Tab);
        }
        return reached;
    }
    QStringList unnamed;

private:
    class NoGoogle : public GoogleSignIn {
    public:
        QCoro::Task<std::optional<GoogleAccount>> signIn() override { co_return std::nullopt; }
        void cancel() override {}
    };
};
