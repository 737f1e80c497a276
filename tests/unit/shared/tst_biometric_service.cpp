// The app lock switch over a scripted device: when a prompt is needed, what is stored, and how
// platform errors read.
#include "data/services/preference_store.h"
#include "data/services/preference_write_error.h"
#include "data/services/storage_keys.h"
#include "platform/unavailable_local_authenticator.h"
#include "shared/services/biometric_service.h"
#include "support/fake_local_authenticator.h"
#include "support/test_support.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(BiometricKind)

class TestBiometricService : public QObject {
    Q_OBJECT
private:
    // Shared by all tests and rows of this class and deleted with the test object.
    QTemporaryDir m_dir;
    // Deletes the preference file before loading, so each call starts with nothing stored. Calling
    // it twice in one test would remove the file behind the first store.
    std::unique_ptr<PreferenceStore> store() {
        QFile::remove(m_dir.filePath(QStringLiteral("prefs.json")));
        return PreferenceStore::load(m_dir.filePath(QStringLiteral("prefs.json")));
    }

private slots:
    // The first five columns script the device; the last two say whether a prompt must appear and
    // what setEnabled must return.
    void enablingNeedsAnAbleDeviceAndAConfirmedPrompt_data() {
        QTest::addColumn<bool>("canCheck");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("checksFail");
        QTest::addColumn<bool>("promptAnswer");
        QTest::addColumn<bool>("promptFails");
        QTest::addColumn<bool>("prompted");
        QTest::addColumn<bool>("result");
        QTest::newRow("confirmed") << true << true << false << true << false << true << true;
        QTest::newRow("cancelled") << true << true << false << false << false << true << false;
        // The scripted answer is yes, but the prompt itself fails. The failure wins and reads as a
        // refusal, not as an exception.
        QTest::newRow("locked out") << true << true << false << true << true << true << false;
        QTest::newRow("no biometrics") << false << true << false << true << false << false << false;
        // Either check answering no is enough to refuse, and the person is not prompted for
        // something the device cannot do.
        QTest::newRow("device unsupported") << true << false << false << true << false << false << false;
        QTest::newRow("nothing at all") << false << false << false << true << false << false << false;
        // Both checks would say yes, but asking them fails; that counts as unavailable, so no
        // prompt follows.
        QTest::newRow("checks fail") << true << true << true << true << false << false << false;
    }
    void enablingNeedsAnAbleDeviceAndAConfirmedPrompt() {
        QFETCH(bool, canCheck);
        QFETCH(bool, supported);
        QFETCH(bool, checksFail);
        QFETCH(bool, promptAnswer);
        QFETCH(bool, promptFails);
        QFETCH(bool, prompted);
        QFETCH(bool, result);
        // The service is given the store and the device by reference, so both are declared before
        // it and outlive it.
        auto prefs = store();
        FakeLocalAuthenticator device;
        device.canCheck = canCheck;
        device.supported = supported;
        device.checksFail = checksFail;
        device.promptAnswer = promptAnswer;
        device.promptFails = promptFails;
        BiometricService service(device, *prefs);
        QCOMPARE(runTask(service.setEnabled(true)), result);
        // Comparing the whole list also catches a second prompt.
        QCOMPARE(device.prompts,
                 prompted ? QStringList{"Confirma tu identidad para activar el bloqueo"} : QStringList{});
        QCOMPARE(service.isEnabled(), result);
        QCOMPARE(prefs->containsKey(PrefKey::biometricLockEnabled), result); // a refusal stores nothing
        // The options are those of the last prompt, so they mean something just in the rows where
        // one appeared.
        if (prompted) {
            QVERIFY(!device.lastOptions.biometricOnly); // the device password counts too
            QVERIFY(device.lastOptions.stickyAuth);
        }
    }

    void disablingNeverPrompts() {
        auto prefs = store();
        // Written straight to the store, so the lock starts out enabled without going through a
        // prompt.
        runTask(prefs->setBool(PrefKey::biometricLockEnabled, true));
        FakeLocalAuthenticator device;
        device.canCheck = false; // even a device that lost its reader can turn the lock off
        BiometricService service(device, *prefs);
        QVERIFY(service.isEnabled());
        QVERIFY(runTask(service.setEnabled(false)));
        QVERIFY(device.prompts.isEmpty());
        // Switching off does not even ask the availability checks, so a device that fails them
        // cannot keep the lock on.
        QVERIFY(device.checksAsked.isEmpty());
        QCOMPARE(prefs->getBool(PrefKey::biometricLockEnabled), false);
    }

    // The second check is asked here because the first said yes.
    void availabilityAsksBothChecksInOrder() {
        auto prefs = store();
        FakeLocalAuthenticator device;
        BiometricService service(device, *prefs);
        QVERIFY(runTask(service.isAvailable()));
        QCOMPARE(device.checksAsked, (QStringList{"canCheckBiometrics", "isDeviceSupported"}));
    }

    // Face comes before fingerprint whatever the order of the list. Strong and Weak name no
    // particular reader, so alone they give Unknown, and a failing query gives Unknown too.
    void displayType_data() {
        QTest::addColumn<QList<BiometricKind>>("enrolled");
        QTest::addColumn<bool>("listFails");
        QTest::addColumn<BiometricDisplayType>("type");
        using K = BiometricKind;
        using T = BiometricDisplayType;
        QTest::newRow("face and fingerprint") << QList<K>{K::Fingerprint, K::Face} << false << T::Face;
        QTest::newRow("fingerprint") << QList<K>{K::Strong, K::Fingerprint} << false << T::Fingerprint;
        QTest::newRow("iris") << QList<K>{K::Iris, K::Weak} << false << T::Iris;
        QTest::newRow("strong only") << QList<K>{K::Strong} << false << T::Unknown;
        QTest::newRow("none") << QList<K>{} << false << T::Unknown;
        // Face is enrolled, so Unknown can come from nothing but the failed query.
        QTest::newRow("query fails") << QList<K>{K::Face} << true << T::Unknown;
    }
    void displayType() {
        QFETCH(QList<BiometricKind>, enrolled);
        QFETCH(bool, listFails);
        QFETCH(BiometricDisplayType, type);
        auto prefs = store();
        FakeLocalAuthenticator device;
        device.enrolled = enrolled;
        device.listFails = listFails;
        BiometricService service(device, *prefs);
        QCOMPARE(runTask(service.getDisplayType()), type);
    }

    void storeFailureEscapes() {
        QTemporaryDir dir;
        // An ordinary file stands where the path below needs a folder, so prefs.json cannot be
        // written. This does not rely on permissions, which would not stop a test run as root.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Loading from the impossible path must succeed; the error is due at the first write.
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("blocker/prefs.json")));
        FakeLocalAuthenticator device;
        BiometricService service(device, *prefs);
        // Device errors are turned into a plain false, but a failed write reaches the caller, both
        // when switching off and after a confirmed prompt when switching on.
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, runTask(service.setEnabled(false)));
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, runTask(service.setEnabled(true)));
    }

    // This desktop: nothing is available, so the lock can never be turned on and nothing prompts.
    void thisDesktopReportsUnavailable() {
        auto prefs = store();
        UnavailableLocalAuthenticator desktop;
        BiometricService service(desktop, *prefs);
        QVERIFY(!runTask(service.isAvailable()));
        // With no authenticator the answer is false and not an exception.
        QVERIFY(!runTask(service.authenticate(QStringLiteral("Unlock Qorvane"))));
        QCOMPARE(runTask(service.getDisplayType()), BiometricDisplayType::Unknown);
        QVERIFY(!runTask(service.setEnabled(true)));
        QVERIFY(!prefs->containsKey(PrefKey::biometricLockEnabled));
    }

    // The view's calls return at once and the work finishes later, so the test waits for signals
    // with QTRY_COMPARE, which keeps the event loop running. The service's properties are read
    // after the matching signal.
    void viewSwitchMovesOnlyWhenStored() {
        auto prefs = store();
        FakeLocalAuthenticator device;
        device.enrolled = {BiometricKind::Face};
        BiometricService service(device, *prefs);
        QSignalSpy changed(&service, &BiometricService::changed);
        service.refresh();
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(service.available());
        QVERIFY(!service.enabled());
        QCOMPARE(service.displayType(), BiometricDisplayType::Face);

        // Emitted for a refused prompt as well as for a confirmed one, which makes it the point to
        // wait for in both cases.
        QSignalSpy finished(&service, &BiometricService::enableFinished);
        device.promptAnswer = false;
        // Nothing is returned to the view; the outcome shows in enabled() once enableFinished has
        // come.
        service.setEnabledFromView(true);
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!service.enabled()); // a cancelled prompt keeps the switch off
        device.promptAnswer = true;
        service.setEnabledFromView(true);
        // The count goes on from the first attempt, so 2 means the second one has finished.
        QTRY_COMPARE(finished.count(), 2);
        QVERIFY(service.enabled());
    }
};

QTEST_GUILESS_MAIN(TestBiometricService)
#include "tst_biometric_service.moc"
