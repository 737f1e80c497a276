// The sign-in screens inside the real App, against the stand-in backend on loopback, used the
// way a person would: typing into fields, pressing buttons and the keyboard's action key.

#include "core/async/clock.h"
#include "core/config/endpoints.h"
#include "core/l10n/app_strings.h"
#include "core/scope/app_scope.h"
#include "core/theme/system_color_scheme.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "features/auth/providers/auth_links.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/servers/providers/servers_notifier.h"
#include "frame/app_main.h"
#include "frame/router/router.h"
#include "platform/google/google_sign_in.h"
#include "support/app_view.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr char kDemoEmail[] = "demo@qorvane.test";
constexpr char kDemoPassword[] = "qorvane-demo-2026";
const QString kSignInPath = QStringLiteral("/api/auth/signin/mobile-credentials");
const QString kSignUpPath = QStringLiteral("/api/auth/signup");
const QString kResetPath = QStringLiteral("/api/auth/forgot-password");

// Takes the place of Google sign-in in the scope, so the real provider is never started. Its
// sign-in ends at once without an account.
class NoGoogle : public GoogleSignIn {
public:
    QCoro::Task<std::optional<GoogleAccount>> signIn() override { co_return std::nullopt; }
    void cancel() override {}
};

// A body that is not a JSON object gives an empty object, so comparing a value fails plainly
// instead of crashing. A check that a key is absent would pass on such a body, so it needs a value
// check on the same request beside it.
QJsonObject bodyOf(const BackendSim::Request &request) {
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// Each test builds its own Fixture on the stack, with a fresh backend, preference file, secure
// store and window, so no session or request count carries over to the next test.
class TestSignInScreens : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are destroyed in reverse order, so the scope and the services it owns go before
        // the temporary folder and the backend they use. Keep the backend and the folder declared
        // ahead of the scope.
        BackendSim sim;
        QTemporaryDir dir;
        AppScope scope;
        // Collects the addresses that AuthLinks is asked to open. No browser starts, and a test
        // can compare the list.
        QList<QUrl> opened;
        // Stays null until start() has shown the window. The find helpers dereference it without a
        // check, so a test must verify start() before it looks for anything.
        std::unique_ptr<QQuickView> view;

        // Brings up the backend, fills the scope, runs the app's start-up and then shows the
        // window, in that order. The result is false if the backend or the window fails or the
        // welcome page does not settle within 10 seconds. The tall default size suits the long
        // sign-up form, because click() aims at an item's place in the window and does not scroll.
        bool start(int width = 1100, int height = 1300) {
            if (!sim.start())
                return false;
            // The preferences are written before the app runs, so it starts in Spanish, which the
            // expected texts rely on. The onboarding flag is set because the tests expect a
            // sign-in to lead straight to /home.
            auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
            runTask(prefs->setString(QStringLiteral("app_language"), QStringLiteral("es")));
            runTask(prefs->setBool(QStringLiteral("onboarding_post_login_done"), true));
            scope.override<PreferenceStore>(std::move(prefs));
            // Starts from the production endpoints and replaces two of them. The base URL is read
            // only after the backend has started, and the socket lies in the fixture's own folder,
            // so two fixtures do not share one.
            auto endpoints = std::make_unique<Endpoints>(Endpoints::production());
            endpoints->backendBaseUrl = sim.baseUrl();
            endpoints->appSocket = dir.filePath(QStringLiteral("app.sock"));
            scope.override<Endpoints>(std::move(endpoints));
            scope.override<Clock>(std::make_unique<SystemClock>());
            // Kept in memory and new for each fixture, so no session from an earlier test or from
            // the machine is found at start-up.
            scope.override<SecureStore>(std::make_unique<MemorySecureStore>());
            scope.override<GoogleSignIn>(std::make_unique<NoGoogle>());
            scope.override<SystemColorScheme>(std::make_unique<SystemColorScheme>());
            // The callback captures this, so the fixture must stay where it was built. Returning
            // true reports the link as opened.
            scope.override<AuthLinks>(std::make_unique<AuthLinks>(
                QUrl(QStringLiteral("https://qorvane.test")), [this](const QUrl &url) {
                    opened.append(url);
                    return true;
                }));
            // The scope becomes current after the overrides are in place and before AppMain runs,
            // so the start-up code and the pages work with these services.
            AppScope::setCurrent(&scope);
            runTask(scope.get<AppMain>().run({QStringLiteral("qorvane")}, QStringLiteral("es")));

            QString error;
            view = showAppView(width, height, &error);
            if (!view) {
                qWarning().noquote() << error;
                return false;
            }
            // The splash checks the (absent) session and lands on the welcome page.
            return QTest::qWaitFor([&] { return settledOn(QStringLiteral("welcomeScreen")); }, 10000);
        }
        // Waits up to 20 seconds, and only if the scope holds a ServersNotifier, so a test that
        // never reached the shell ends without delay. Running out of time gives a warning, not a
        // failure.
        ~Fixture() {
            // The shell's home page starts the server list's load and latency probes; they must
            // end before the scope that owns them goes away.
            if (scope.has<ServersNotifier>() &&
                !QTest::qWaitFor([&] { return !scope.get<ServersNotifier>().state().isLoading(); }, 20000))
                qWarning("the server list was still loading when the test ended");
            // The window goes first, while the scope is still current, so no page outlives the
            // services it is bound to. The scope itself is destroyed after this body, as a member.
            view.reset();
            AppScope::setCurrent(nullptr);
        }

        QQuickItem *find(const QString &name) const { return findItem(view->rootObject(), name); }
        // Searches below one named item. This is needed because inner names repeat: each field has
        // its own "input" and each banner its own "bannerText".
        QQuickItem *find(const QString &parent, const QString &name) const {
            return findItem(find(parent), name);
        }
        // A missing item counts as not shown, so a negated check passes both for a hidden item and
        // for one that was never created. Visibility includes the parents: an item inside a hidden
        // card is not shown.
        bool shown(const QString &name) const {
            QQuickItem *item = find(name);
            return item && item->isVisible();
        }
        // The screen is there and its page transition has ended (the navigator takes no input
        // while a page comes in).
        bool settledOn(const QString &screen) {
            // Returns at once while the screen is missing, so polling with QTRY_VERIFY stays quick
            // and the 400 ms pause is spent only after the screen has appeared.
            QQuickItem *item = find(screen);
            if (!item || !item->isVisible())
                return false;
            QTest::qWait(400);
            return true;
        }
        Router &router() { return scope.get<Router>(); }
        // Looks the state up again on each call. The QTRY macros rely on this, as they evaluate
        // the whole expression anew at each poll.
        const AuthState &auth() { return scope.get<AuthNotifier>().state(); }

        // A failed QVERIFY2 here marks the test as failed but returns only from this helper, so
        // the test body goes on with its next line. The same holds for type() and pressAction().
        void click(const QString &name) {
            QQuickItem *item = find(name);
            QVERIFY2(item && item->isVisible(), qPrintable(name));
            // A real mouse event at the item's centre in window coordinates, not a call to its
            // handler. A disabled button therefore does not react, which the busy sign-in test
            // depends on.
            QTest::mouseClick(view.get(), Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        }
        QQuickItem *input(const QString &field) const { return find(field, QStringLiteral("input")); }
        // Replaces the whole text in one step instead of sending keys. A second call overwrites
        // the first, an empty string clears the field, and blanks and accents arrive exactly as
        // given.
        void type(const QString &field, const QString &text) {
            QQuickItem *in = input(field);
            QVERIFY2(in, qPrintable(field));
            in->setProperty("text", text);
        }
        // The keyboard's action key ("next"/"done") in a field.
        void pressAction(const QString &field) {
            QQuickItem *in = input(field);
            QVERIFY2(in, qPrintable(field));
            // Key events go to the item with active focus, so the field must have it before Return
            // is sent to the window.
            in->forceActiveFocus();
            QTest::keyClick(view.get(), Qt::Key_Return);
        }
        // An empty result means the field shows no complaint. The field itself must exist, since
        // it is not checked here.
        QString fieldError(const QString &field) const {
            return find(field)->property("errorText").toString();
        }
        // Gives an empty string while the banner is missing or hidden, so a test can poll for the
        // expected text before the banner has appeared.
        QString bannerText(const QString &banner) const {
            QQuickItem *b = find(banner);
            return b && b->isVisible()
                       ? find(banner, QStringLiteral("bannerText"))->property("text").toString()
                       : QString();
        }
        // Does nothing unless QORVANE_SCREENSHOT_DIR is set, so normal runs skip the pause as well
        // as the picture.
        void shot(const QString &name) {
            const QString dirPath = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
            if (dirPath.isEmpty())
                return;
            // Lets animations finish before the window is grabbed. The pause also uses up time in
            // the test around it: the busy sign-in picture spends 900 ms of a reply that is held
            // back for 2500 ms.
            QTest::qWait(900);
            QDir().mkpath(dirPath);
            view->grabWindow().save(dirPath + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
    };

private slots:
    // The language belongs to AppStrings itself and not to a fixture's scope, so it outlives each
    // test and is put back here to the one that start() uses.
    void cleanup() { AppStrings::setCurrentLanguage(QStringLiteral("es")); }

    void welcomeThenSignInWithTheDemoAccountReachesTheShell() {
        Fixture f;
        QVERIFY(f.start(1100, 760));
        f.shot(QStringLiteral("welcome"));
        f.click(QStringLiteral("haveAccountButton"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("loginScreen")));
        QCOMPARE(f.router().location(), QStringLiteral("/login"));
        f.shot(QStringLiteral("login"));

        // Nothing is judged before the first submit.
        f.type(QStringLiteral("loginEmailField"), QStringLiteral("not-an-address"));
        // Five characters, which the form counts as too short, so the coming submit has a
        // complaint for both fields.
        f.type(QStringLiteral("loginPasswordField"), QStringLiteral("12345"));
        QCOMPARE(f.fieldError(QStringLiteral("loginEmailField")), QString());
        f.click(QStringLiteral("loginButton"));
        // Compared without polling: validation happens within the click itself and needs no reply
        // from the backend.
        QCOMPARE(f.fieldError(QStringLiteral("loginEmailField")), QStringLiteral("Ingresa un email válido"));
        QCOMPARE(f.fieldError(QStringLiteral("loginPasswordField")),
                 QStringLiteral("La contraseña es muy corta"));
        // After the first submit the complaint follows the text. Clearing the field changes
        // "invalid" to "required" with no second press of the button.
        f.type(QStringLiteral("loginEmailField"), QString());
        QCOMPARE(f.fieldError(QStringLiteral("loginEmailField")), QStringLiteral("El email es obligatorio"));
        f.shot(QStringLiteral("login-validation"));
        // The refused submit must not have reached the backend. This also makes the later count of
        // one request meaningful.
        QVERIFY(f.sim.requests(kSignInPath).isEmpty());

        // "next" moves on to the password, "done" signs in; the address goes out trimmed.
        f.type(QStringLiteral("loginEmailField"), QStringLiteral("  ") + kDemoEmail + QStringLiteral(" "));
        f.pressAction(QStringLiteral("loginEmailField"));
        QVERIFY(f.input(QStringLiteral("loginPasswordField"))->hasActiveFocus());
        f.type(QStringLiteral("loginPasswordField"), QString::fromLatin1(kDemoPassword));
        f.pressAction(QStringLiteral("loginPasswordField"));
        QTRY_COMPARE(f.router().location(), QStringLiteral("/home"));
        // The location can change before the shell is on screen, so the sidebar is polled for
        // separately.
        QTRY_VERIFY(f.shown(QStringLiteral("shellSidebar")));
        const auto signIns = f.sim.requests(kSignInPath);
        QCOMPARE(signIns.size(), 1);
        QCOMPARE(bodyOf(signIns[0]).value(QStringLiteral("email")).toString(),
                 QString::fromLatin1(kDemoEmail));
        QCOMPARE(bodyOf(signIns[0]).value(QStringLiteral("password")).toString(),
                 QString::fromLatin1(kDemoPassword));
    }

    void wrongPasswordShowsTheSignInErrorAndDoneWhileBusySendsNothing() {
        Fixture f;
        QVERIFY(f.start(1100, 760));
        // Goes straight to the page by its route. The way through the welcome page is covered by
        // the test before.
        f.router().push(QStringLiteral("/login"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("loginScreen")));
        f.type(QStringLiteral("loginEmailField"), QString::fromLatin1(kDemoEmail));
        f.type(QStringLiteral("loginPasswordField"), QStringLiteral("wrong-password"));

        // The reply is held back; meanwhile the busy screen refuses a second sign-in by any road.
        f.sim.script(kSignInPath, BackendSim::Failure::delayed(2500));
        f.click(QStringLiteral("loginButton"));
        // The Loading state can be observed here only because the reply is held back. The checks
        // on the disabled buttons must run within those 2.5 seconds.
        QTRY_COMPARE(f.auth().status, AuthStatus::Loading);
        QVERIFY(f.find(QStringLiteral("loginButton"), QStringLiteral("busyRing"))->isVisible());
        QVERIFY(!f.find(QStringLiteral("loginButton"))->isEnabled());
        QVERIFY(!f.find(QStringLiteral("loginGoogleButton"))->isEnabled());
        // Tries the keyboard road and then the mouse road while the first request is still open.
        // The request count further down shows whether either got through.
        f.pressAction(QStringLiteral("loginPasswordField"));
        f.click(QStringLiteral("loginButton"));
        f.shot(QStringLiteral("login-busy"));

        // The delayed reply arrives after 2.5 seconds, inside the 5 seconds that QTRY macros wait
        // by default. A longer scripted delay would need a longer timeout here.
        QTRY_COMPARE(f.auth().status, AuthStatus::Unauthenticated);
        QTRY_COMPARE(f.bannerText(QStringLiteral("loginErrorBanner")),
                     QStringLiteral("Credenciales inválidas. Intenta de nuevo."));
        // Counted after the reply has come in, so a second request sent during the wait would be
        // seen.
        QCOMPARE(f.sim.requests(kSignInPath).size(), 1);
        QCOMPARE(f.router().location(), QStringLiteral("/login"));
        f.shot(QStringLiteral("login-error"));
    }

    void staleErrorIsClearedWhenTheSignInOpens() {
        Fixture f;
        QVERIFY(f.start(1100, 760));
        // Fails a sign-in through the notifier while the welcome page is showing, so the error
        // exists before the sign-in page is opened.
        runTask(
            f.scope.get<AuthNotifier>().login(QString::fromLatin1(kDemoEmail), QStringLiteral("nope-nope")));
        // Makes sure there is an error to clear. Without it the checks below would pass even if
        // opening the page cleared nothing.
        QVERIFY(f.auth().hasError());
        f.router().push(QStringLiteral("/login"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("loginScreen")));
        QTRY_VERIFY(!f.auth().hasError());
        QVERIFY(!f.shown(QStringLiteral("loginErrorBanner")));

        // Below 750 px of height the header shrinks to the 52 px logo without name and slogan.
        QCOMPARE(f.find(QStringLiteral("loginLogo"))->property("size").toDouble(), 72.0);
        QVERIFY(f.find(QStringLiteral("loginLogo"))->property("showTexts").toBool());
        // The window began at 760, above the limit, so the large logo was right. 749 is the first
        // whole height below 750, and the open page must follow the resize without being reopened.
        f.view->resize(1100, 749);
        QTRY_COMPARE(f.find(QStringLiteral("loginLogo"))->property("size").toDouble(), 52.0);
        QVERIFY(!f.find(QStringLiteral("loginLogo"))->property("showTexts").toBool());
    }

    void signUpSendsNoBlankReferralCodeAndNeedsTheTerms() {
        Fixture f;
        QVERIFY(f.start());
        f.router().push(QStringLiteral("/login"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("loginScreen")));
        f.click(QStringLiteral("registerLink"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("registerScreen")));
        QCOMPARE(f.router().location(), QStringLiteral("/register"));

        f.type(QStringLiteral("registerNameField"), QStringLiteral("  Ana Pérez "));
        f.type(QStringLiteral("registerEmailField"), QStringLiteral(" ana.perez@mail.test "));
        // Nine characters with upper case, lower case, a digit and a symbol, which gets the top
        // label.
        f.type(QStringLiteral("registerPasswordField"), QStringLiteral("Abcdefg1!"));
        QTRY_VERIFY(f.shown(QStringLiteral("passwordStrength")));
        QTRY_COMPARE(f.find(QStringLiteral("strengthLabel"))->property("text").toString(),
                     QStringLiteral("Muy fuerte"));
        f.type(QStringLiteral("registerConfirmationField"), QStringLiteral("Abcdefg1! "));
        f.click(QStringLiteral("referralToggle"));
        QTRY_VERIFY(f.shown(QStringLiteral("registerReferralField")));
        // Three blanks trim down to nothing. The key must then be left out of the request
        // altogether, not sent as an empty string.
        f.type(QStringLiteral("registerReferralField"), QStringLiteral("   "));

        // The confirmation is compared as typed, blank included.
        f.click(QStringLiteral("registerButton"));
        QCOMPARE(f.fieldError(QStringLiteral("registerConfirmationField")),
                 QStringLiteral("Las contraseñas no coinciden"));
        f.type(QStringLiteral("registerConfirmationField"), QStringLiteral("Abcdefg1!"));

        // Terms not accepted: a floating message and nothing sent.
        f.click(QStringLiteral("registerButton"));
        QTRY_VERIFY(f.shown(QStringLiteral("snackbar")));
        QCOMPARE(f.find(QStringLiteral("snackbarText"))->property("text").toString(),
                 QStringLiteral("Acepta los Términos de Servicio para continuar."));
        // Covers both refused presses, the one with the differing confirmation and the one without
        // the terms.
        QVERIFY(f.sim.requests(kSignUpPath).isEmpty());
        f.shot(QStringLiteral("register-terms"));

        // The link comes before the check box on purpose. If pressing the link also ticked the
        // box, the next click would untick it and the sign-up below would be refused.
        f.click(QStringLiteral("termsLink"));
        QCOMPARE(f.opened, QList<QUrl>{QUrl(QStringLiteral("https://qorvane.test/terms"))});
        f.click(QStringLiteral("termsCheckBox"));
        // The action key in the last field submits just as the button does.
        f.pressAction(QStringLiteral("registerConfirmationField"));
        QTRY_COMPARE(f.router().location(), QStringLiteral("/home"));
        const auto signUps = f.sim.requests(kSignUpPath);
        QCOMPARE(signUps.size(), 1);
        const QJsonObject body = bodyOf(signUps[0]);
        QCOMPARE(body.value(QStringLiteral("name")).toString(), QStringLiteral("Ana Pérez"));
        QCOMPARE(body.value(QStringLiteral("email")).toString(), QStringLiteral("ana.perez@mail.test"));
        QCOMPARE(body.value(QStringLiteral("password")).toString(), QStringLiteral("Abcdefg1!"));
        // The values compared above show that the body was parsed, so the missing key is a real
        // result.
        QVERIFY(!body.contains(QStringLiteral("referralCode")));
    }

    void hiddenReferralCodeIsSentAndTheServerMessageShownAsWritten() {
        Fixture f;
        QVERIFY(f.start());
        f.router().push(QStringLiteral("/register"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("registerScreen")));
        f.type(QStringLiteral("registerNameField"), QStringLiteral("Demo"));
        f.type(QStringLiteral("registerEmailField"), QString::fromLatin1(kDemoEmail));
        // Eight lower-case letters are labelled weak but still accepted: the request is sent
        // further down. The strength label informs and does not block.
        f.type(QStringLiteral("registerPasswordField"), QStringLiteral("abcdefgh"));
        QTRY_COMPARE(f.find(QStringLiteral("strengthLabel"))->property("text").toString(),
                     QStringLiteral("Débil"));
        f.type(QStringLiteral("registerConfirmationField"), QStringLiteral("abcdefgh"));
        f.click(QStringLiteral("referralToggle"));
        QTRY_VERIFY(f.shown(QStringLiteral("registerReferralField")));
        // The outer blanks are there to be trimmed, so " AMIGO2024 " must reach the backend as
        // "AMIGO2024".
        f.type(QStringLiteral("registerReferralField"), QStringLiteral(" AMIGO2024 "));
        f.click(QStringLiteral("referralToggle")); // closed again; the code stays
        QTRY_VERIFY(!f.shown(QStringLiteral("registerReferralField")));
        f.click(QStringLiteral("termsCheckBox"));
        f.click(QStringLiteral("registerButton"));

        // The demo address exists: the stand-in refuses with its own message, shown as written.
        QTRY_COMPARE(f.bannerText(QStringLiteral("registerErrorBanner")),
                     QStringLiteral("El email ya está registrado"));
        const auto signUps = f.sim.requests(kSignUpPath);
        QCOMPARE(signUps.size(), 1);
        QCOMPARE(bodyOf(signUps[0]).value(QStringLiteral("referralCode")).toString(),
                 QStringLiteral("AMIGO2024"));
        // A refused sign-up leaves the user on the form.
        QCOMPARE(f.router().location(), QStringLiteral("/register"));
        f.shot(QStringLiteral("register-error"));
    }

    // The sign-up succeeds, the sign-in after it fails: the retry signs in with the same made-up
    // password instead of signing up again.
    void quickSignUpRetryAfterFailedSignInSignsIn() {
        Fixture f;
        QVERIFY(f.start(1100, 760));
        f.click(QStringLiteral("getStartedButton"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("trialRegisterScreen")));
        QCOMPARE(f.router().location(), QStringLiteral("/trial"));
        f.shot(QStringLiteral("trial"));

        f.click(QStringLiteral("trialSubmitButton"));
        QCOMPARE(f.fieldError(QStringLiteral("trialEmailField")), QStringLiteral("Email es obligatorio"));
        f.type(QStringLiteral("trialEmailField"), QStringLiteral("nuevo@mail"));
        f.pressAction(QStringLiteral("trialEmailField"));
        QCOMPARE(f.fieldError(QStringLiteral("trialEmailField")),
                 QStringLiteral("Introduce un email válido"));
        QVERIFY(f.sim.requests(kSignUpPath).isEmpty());

        // Only the sign-in route is scripted, so the sign-up before it still succeeds. The failure
        // applies to one request: the retry further down goes through on the same route.
        f.sim.script(kSignInPath, BackendSim::Failure::withStatus(500));
        f.type(QStringLiteral("trialEmailField"), QStringLiteral("  nuevo@mail.test "));
        f.click(QStringLiteral("trialSubmitButton"));
        QTRY_COMPARE(f.bannerText(QStringLiteral("trialErrorBanner")),
                     QStringLiteral("Error del servidor. Intenta más tarde."));
        f.shot(QStringLiteral("trial-error"));
        QCOMPARE(f.sim.requests(kSignUpPath).size(), 1);
        const QJsonObject signUp = bodyOf(f.sim.requests(kSignUpPath)[0]);
        // The form asks for an address only, so the trimmed address doubles as the name.
        QCOMPARE(signUp.value(QStringLiteral("name")).toString(), QStringLiteral("nuevo@mail.test"));
        QCOMPARE(signUp.value(QStringLiteral("email")).toString(), QStringLiteral("nuevo@mail.test"));
        // Kept for the comparison after the retry. The user never sees this password, so the app
        // must remember it between the two presses.
        const QString password = signUp.value(QStringLiteral("password")).toString();
        QCOMPARE(password.size(), 16);

        f.click(QStringLiteral("trialSubmitButton"));
        QTRY_COMPARE(f.router().location(), QStringLiteral("/home"));
        // Still one: a second sign-up would have been sent for an address that is already
        // registered.
        QCOMPARE(f.sim.requests(kSignUpPath).size(), 1);
        const auto signIns = f.sim.requests(kSignInPath);
        // The first request got the 500 and the second is the retry, so index 1 is the one whose
        // password matters.
        QCOMPARE(signIns.size(), 2);
        QCOMPARE(bodyOf(signIns[1]).value(QStringLiteral("password")).toString(), password);
        QCOMPARE(f.auth().user->email, QStringLiteral("nuevo@mail.test"));
    }

    void recoveryShowsSuccessThenFormAndErrorViews() {
        Fixture f;
        QVERIFY(f.start(1100, 800));
        f.router().push(QStringLiteral("/login"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("loginScreen")));
        f.click(QStringLiteral("forgotPasswordLink"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("forgotPasswordScreen")));
        f.shot(QStringLiteral("forgot"));

        f.click(QStringLiteral("sendLinkButton"));
        QCOMPARE(f.fieldError(QStringLiteral("forgotEmailField")),
                 QStringLiteral("El correo es obligatorio"));
        QVERIFY(f.sim.requests(kResetPath).isEmpty());

        f.type(QStringLiteral("forgotEmailField"), QStringLiteral("  ") + kDemoEmail + QStringLiteral(" "));
        f.pressAction(QStringLiteral("forgotEmailField"));
        QTRY_VERIFY(f.shown(QStringLiteral("forgotSuccessCard")));
        QVERIFY(!f.shown(QStringLiteral("forgotFormCard")));
        // The address stands on the last line of the text. Comparing the end of the string also
        // shows that it was trimmed, as a trailing blank would break the match.
        QVERIFY(f.find(QStringLiteral("sentToText"))
                    ->property("text")
                    .toString()
                    .endsWith(QStringLiteral("\n") + kDemoEmail));
        QCOMPARE(bodyOf(f.sim.requests(kResetPath)[0]).value(QStringLiteral("email")).toString(),
                 QString::fromLatin1(kDemoEmail));
        QCOMPARE(f.auth().status, AuthStatus::Unauthenticated); // the sign-in state is left alone
        f.shot(QStringLiteral("forgot-success"));

        // "Resend" brings the form back with the address and sends nothing by itself.
        f.click(QStringLiteral("resendLink"));
        QTRY_VERIFY(f.shown(QStringLiteral("forgotFormCard")));
        // The field keeps the text as typed, blanks included. Trimming applies to the value that
        // is sent, not to what the user sees.
        QCOMPARE(f.input(QStringLiteral("forgotEmailField"))->property("text").toString(),
                 QStringLiteral("  ") + kDemoEmail + QStringLiteral(" "));
        QCOMPARE(f.sim.requests(kResetPath).size(), 1);

        // An unknown address (404) shows the error view.
        f.type(QStringLiteral("forgotEmailField"), QStringLiteral("nadie@mail.test"));
        f.click(QStringLiteral("sendLinkButton"));
        QTRY_COMPARE(f.bannerText(QStringLiteral("forgotErrorBanner")),
                     QStringLiteral("No se pudo enviar el correo. Inténtalo de nuevo."));
        QVERIFY(f.shown(QStringLiteral("forgotFormCard")));
        f.shot(QStringLiteral("forgot-error"));

        f.type(QStringLiteral("forgotEmailField"), QString::fromLatin1(kDemoEmail));
        f.click(QStringLiteral("sendLinkButton"));
        QTRY_VERIFY(f.shown(QStringLiteral("forgotSuccessCard")));
        // Gives the new card time to come to rest, because click() aims at the place where the
        // button is at that moment.
        QTest::qWait(700);
        f.click(QStringLiteral("successBackToLoginButton"));
        QTRY_COMPARE(f.router().location(), QStringLiteral("/login"));
        QCOMPARE(f.router().depth(), 1); // replacing navigation
    }

    // In the window's default size the terms message floats above the create button, not on it.
    void termsMessageLeavesTheCreateButtonInSight() {
        Fixture f;
        QVERIFY(f.start(1100, 720));
        f.router().push(QStringLiteral("/register"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("registerScreen")));
        f.type(QStringLiteral("registerNameField"), QStringLiteral("Ana Pérez"));
        f.type(QStringLiteral("registerEmailField"), QStringLiteral("ana.perez@mail.test"));
        f.type(QStringLiteral("registerPasswordField"), QStringLiteral("Abcdefg1!"));
        f.type(QStringLiteral("registerConfirmationField"), QStringLiteral("Abcdefg1!"));
        QQuickItem *button = f.find(QStringLiteral("registerButton"));
        // Brought into view as a person would, then pressed.
        QQuickItem *flick = button;
        // Climbs from the button to the scrolling area around it. The type is matched by its class
        // name, which also accepts types derived from Flickable, and the loop ends with null if
        // there is none.
        while (flick && !flick->inherits("QQuickFlickable"))
            flick = flick->parentItem();
        QVERIFY(flick);
        // Scrolls to the very end: content of 900 px in a view of 720 px gives a contentY of 180.
        // The button must be inside the window before it can be clicked.
        flick->setProperty("contentY", flick->property("contentHeight").toDouble() - flick->height());
        QTest::qWait(50);
        f.click(QStringLiteral("registerButton"));
        QTRY_VERIFY(f.shown(QStringLiteral("snackbar")));
        QQuickItem *bar = f.find(QStringLiteral("snackbar"));
        // Scene y grows downward, so this holds once the button's lower edge is at or above the
        // message's upper edge. It is polled because the message may still be moving.
        QTRY_VERIFY(button->mapToScene(QPointF(0, button->height())).y() <=
                    bar->mapToScene(QPointF(0, 0)).y());
        f.shot(QStringLiteral("register-terms-720"));
    }

    // The heading and its line sit centred over the fields, as the card's other texts.
    void signInHeadingIsCentredOverTheFields() {
        Fixture f;
        QVERIFY(f.start(1100, 800));
        f.router().push(QStringLiteral("/login"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("loginScreen")));
        QQuickItem *field = f.input(QStringLiteral("loginEmailField"));
        const double fieldCentre = field->mapToScene(QPointF(field->width() / 2, 0)).x();
        for (const char *name : {"loginHeading", "loginSubheading"}) {
            QQuickItem *label = f.find(QString::fromLatin1(name));
            QVERIFY2(label, name);
            // Where the text itself is drawn inside the label, by its alignment.
            const double spare = label->width() - label->property("contentWidth").toDouble();
            const int align = label->property("horizontalAlignment").toInt();
            // The inset is the empty space left of the text. For a label 300 px wide with 200 px
            // of text, spare is 100, so the inset is 50 when centred, 100 when right-aligned and 0
            // otherwise.
            const double inset = align == Qt::AlignHCenter ? spare / 2 : align == Qt::AlignRight ? spare : 0;
            const double textCentre =
                label->mapToScene(QPointF(inset, 0)).x() + label->property("contentWidth").toDouble() / 2;
            // Allows one pixel for rounding. In the example above, a left-aligned text would have
            // its centre at 100 instead of 150 and fail clearly.
            QVERIFY2(qAbs(textCentre - fieldCentre) <= 1.0, name);
        }
    }

    // After a recovery, "Back to sign-in" opens a clean sign-in: no earlier error, no earlier
    // address or password in the fields.
    void backToSignInAfterRecoveryStartsClean() {
        Fixture f;
        QVERIFY(f.start(1100, 800));
        f.router().push(QStringLiteral("/login"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("loginScreen")));
        f.type(QStringLiteral("loginEmailField"), QString::fromLatin1(kDemoEmail));
        f.type(QStringLiteral("loginPasswordField"), QStringLiteral("wrong-password"));
        f.click(QStringLiteral("loginButton"));
        // Any text will do here. The step only makes sure that an error is showing before the
        // recovery begins.
        QTRY_VERIFY(!f.bannerText(QStringLiteral("loginErrorBanner")).isEmpty());

        f.click(QStringLiteral("forgotPasswordLink"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("forgotPasswordScreen")));
        f.type(QStringLiteral("forgotEmailField"), QString::fromLatin1(kDemoEmail));
        f.click(QStringLiteral("sendLinkButton"));
        QTRY_VERIFY(f.shown(QStringLiteral("forgotSuccessCard")));
        QTest::qWait(700);
        f.click(QStringLiteral("successBackToLoginButton"));
        QTRY_COMPARE(f.router().location(), QStringLiteral("/login"));
        QTRY_VERIFY(f.settledOn(QStringLiteral("loginScreen")));
        // The checks below look for things that must be absent and would pass at once, so a late
        // error or a refilled field gets time to appear first.
        QTest::qWait(300);
        f.shot(QStringLiteral("login-after-recovery"));
        QVERIFY(!f.shown(QStringLiteral("loginErrorBanner")));
        // The banner and the notifier are checked separately: a hidden banner alone would not show
        // that the stored error is gone.
        QVERIFY(!f.auth().hasError());
        QCOMPARE(f.input(QStringLiteral("loginEmailField"))->property("text").toString(), QString());
        QCOMPARE(f.input(QStringLiteral("loginPasswordField"))->property("text").toString(), QString());
    }
};

QTEST_MAIN(TestSignInScreens)
#include "tst_sign_in_screens.moc"
