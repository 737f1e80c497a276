#pragma once

#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/preference_store.h"
#include "features/servers/providers/servers_notifier.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "support/app_view.h"
#include "support/connection_test_fixture.h"
#include "support/home_first_run.h"
#include "support/scripted_session_source.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// The real App in a window (English, onboarding done) with a scripted sign-in state; every outside
// address from the test environment (closed loopback ports). Drive the session with `session`.
struct ScriptedApp {
    QTemporaryDir dir;
    ConnectionFixture connection; // the shell's status dot reads it; nothing leaves the machine
    AppScope scope;
    ScriptedSessionSource *session = nullptr;
    std::unique_ptr<QQuickView> view;

    // `prepare` may replace scope objects (a clock, a store) before the App first reads them.
    explicit ScriptedApp(const std::function<void(AppScope &, PreferenceStore &)> &prepare = {}) {
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        runTask(prefs->setString(QStringLiteral("app_language"), QStringLiteral("en")));
        runTask(prefs->setBool(QStringLiteral("onboarding_post_login_done"), true));
        plantHomeFirstRunSeen(*prefs);
        scope.override<PreferenceStore>(std::move(prefs));
        auto endpoints = std::make_unique<Endpoints>(Endpoints::fromEnvironment());
        endpoints->appSocket = dir.filePath(QStringLiteral("app.sock"));
        scope.override<Endpoints>(std::move(endpoints));
        auto source = std::make_unique<ScriptedSessionSource>();
        session = source.get();
        scope.override<SessionSource>(std::move(source));
        scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
        scope.override<ConnectionNotifier>(&connection.start());
        if (prepare)
            prepare(scope, scope.get<PreferenceStore>());
        AppScope::setCurrent(&scope);
        runTask(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("en")));
    }
    ~ScriptedApp() {
        session->driveCheckEnd();
        // A page that showed the catalogue started its fetch; its retries against the closed ports
        // must end before the scope (and the HTTP client they resume into) goes.
        if (scope.has<ServersNotifier>() &&
            !QTest::qWaitFor([&] { return !scope.get<ServersNotifier>().state().isLoading(); }, 10000))
            qWarning("the server list was still loading when the test ended");
        QTest::qWait(5);
        view.reset();
        AppScope::setCurrent(nullptr);
    }
    ScriptedApp(const ScriptedApp &) = delete;
    ScriptedApp &operator=(const ScriptedApp &) = delete;

    // Shows the window and ends the splash's session check in `phase`.
    bool start(int width, int height, SignInPhase phase) {
        QString error;
        view = showAppView(width, height, &error);
        if (!view) {
            qWarning().noquote() << error;
            return false;
        }
        if (!QTest::qWaitFor([&] { return session->checks == 1; }, 5000))
            return false;
        session->drivePhase(phase);
        return true;
    }
    QQuickItem *find(const QString &name) const { return findItem(view->rootObject(), name); }
    Router &router() { return scope.get<Router>(); }

    // Waits until the page of the router's location has come in and its entrance has run.
    bool settled() {
        const QString page = QStringLiteral("routePage:") + router().location();
        if (!QTest::qWaitFor(
                [&] {
                    QQuickItem *item = find(page);
                    return item && item->isVisible();
                },
                5000))
            return false;
        QTest::qWait(400); // the navigator takes no input while a page comes in
        return true;
    }
    bool open(const QString &location) {
        router().go(location);
        return settled();
    }
    void click(QQuickItem *item) {
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
};
