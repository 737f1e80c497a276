// Screens reach the authentication notifier as the QML singleton `Auth`; its state and the
// AuthStatus enumeration must read from QML, and its commands must be callable.

#include "core/async/manual_clock.h"
#include "core/config/endpoints.h"
#include "core/scope/app_scope.h"
#include "data/services/memory_secure_store.h"
#include "data/services/sign_in_client.h"
#include "features/auth/providers/auth_notifier.h"
#include "platform/google/google_sign_in.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

namespace {
// Answers a Google sign-in at once with no account, so the scope holds a GoogleSignIn that opens
// nothing; with nothing pending, cancel has nothing to stop.
class NoGoogle : public GoogleSignIn {
public:
    QCoro::Task<std::optional<GoogleAccount>> signIn() override { co_return std::nullopt; }
    void cancel() override {}
};
} // namespace

class TstAuthInQml : public QObject {
    Q_OBJECT

private slots:
    void qmlReadsTheStateAndCallsTheCommands() {
        BackendSim sim;
        QVERIFY(sim.start());
        AppScope scope;
        scope.override<Clock>(std::make_unique<SystemClock>());
        scope.override<SecureStore>(std::make_unique<MemorySecureStore>());
        scope.override<GoogleSignIn>(std::make_unique<NoGoogle>());
        auto endpoints = std::make_unique<Endpoints>(Endpoints::production());
        // Requests to the backend go to the local sim; the other endpoints keep their production
        // values. The sim must be started first, or there is no base URL to copy.
        endpoints->backendBaseUrl = sim.baseUrl();
        scope.override<Endpoints>(std::move(endpoints));
        AppScope::setCurrent(&scope);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral(QORVANE_QML_DIR));
        QQmlComponent component(&engine);
        // The comparisons are made in QML, so an enumeration name that QML can't resolve reads as
        // undefined, the strict comparison gives false and the matching check fails.
        component.setData("import QtQml\nimport Qorvane.App\n"
                          "QtObject {\n"
                          "  property bool initial: Auth.state.status === AuthStatus.Initial\n"
                          "  property bool signedIn: Auth.state.status === AuthStatus.Authenticated\n"
                          "  property bool signedOut: Auth.state.status === AuthStatus.Unauthenticated\n"
                          "  property string error: Auth.state.error\n"
                          "  property bool hasError: Auth.state.hasError\n"
                          "  property string email: Auth.state.user.email\n"
                          "  function signIn(e, p) { Auth.signIn(e, p) }\n"
                          "}\n",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QVERIFY(root->property("initial").toBool());

        // Untyped QML function parameters are exposed as QVariant, so the arguments must be passed
        // as that type for invokeMethod to find signIn. The call returns before the backend has
        // answered, hence the polling below.
        QMetaObject::invokeMethod(root.get(), "signIn", Q_ARG(QVariant, "demo@qorvane.test"),
                                  Q_ARG(QVariant, "bad"));
        QTRY_VERIFY(root->property("signedOut").toBool());
        QCOMPARE(root->property("error").toString(), QString("Credenciales inválidas. Intenta de nuevo."));
        QVERIFY(root->property("hasError").toBool());

        // Signs in again from the failed state: success must also clear the earlier error, which
        // the last hasError check confirms.
        QMetaObject::invokeMethod(root.get(), "signIn", Q_ARG(QVariant, "demo@qorvane.test"),
                                  Q_ARG(QVariant, "qorvane-demo-2026"));
        QTRY_VERIFY(root->property("signedIn").toBool());
        QCOMPARE(root->property("email").toString(), QString("demo@qorvane.test"));
        QVERIFY(!root->property("hasError").toBool());
        // Destroys the object and its bindings on Auth while the scope is still current; the
        // pointer is then cleared because scope is a local of this function.
        root.reset();
        AppScope::setCurrent(nullptr);
    }
};

QTEST_MAIN(TstAuthInQml)
#include "tst_auth_in_qml.moc"
