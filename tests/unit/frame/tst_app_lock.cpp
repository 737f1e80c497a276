/*
 * Drives an AppLock through lifecycle states over a scripted authenticator and checks when it
 * locks, when it asks and when it opens. Going out of sight sets the lock, Resumed opens a prompt,
 * and the test then answers that prompt by hand through the device. A refusal keeps the lock
 * closed unless authentication has stopped being available. Each test builds its own Fixture, so
 * no lock state or preference carries over to the next.
 */
#include "core/l10n/app_strings.h"
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "frame/system/app_lock.h"
#include "shared/services/biometric_service.h"
#include "support/pending_authenticator.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>

using State = LifecycleMonitor::State;

// The app lock's machine over a scripted device and the lifecycle.
class TestAppLock : public QObject {
    Q_OBJECT
private:
    // The order of the members matters: the device and the preferences must exist before
    // biometrics, which is built from them, and the lock comes last. They are destroyed in
    // reverse, so the temporary folder outlives the store that was loaded from it.
    struct Fixture {
        QTemporaryDir dir;
        std::unique_ptr<PreferenceStore> prefs =
            PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        PendingAuthenticator device;
        BiometricService biometrics{device, *prefs};
        AppLock lock{biometrics};

        explicit Fixture(bool lockOn = true) {
            // The preference is written to the end before the test body starts, so the first
            // lifecycle change already sees it.
            if (lockOn)
                runTask(prefs->set(Prefs::biometricLockEnabled, true));
        }
        // A destructor's body runs before the members go, so prompts left open are answered while
        // the lock and biometrics still exist.
        ~Fixture() {
            while (!device.open.isEmpty())
                device.answer(false);
        }
        void lifecycle(State state) {
            lock.onLifecycle(state);
            // Gives work queued by the lifecycle change a turn before the test looks at the
            // result.
            QCoreApplication::processEvents();
        }
    };

private slots:
    void aColdStartIsNeverLocked() {
        Fixture f;
        QVERIFY(!f.lock.locked());
        // Resuming without having been hidden first must not ask, even with the lock switched on.
        f.lifecycle(State::Resumed);
        QVERIFY(f.device.prompts.isEmpty());
    }

    void hidingLocksOnlyWhenTheLockIsOnAndUsable_data() {
        QTest::addColumn<bool>("lockOn");
        QTest::addColumn<bool>("available");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("locked");
        QTest::newRow("lock off, hidden") << false << true << int(State::Hidden) << false;
        QTest::newRow("lock on, hidden") << true << true << int(State::Hidden) << true;
        QTest::newRow("lock on, paused") << true << true << int(State::Paused) << true;
        // Losing focus alone leaves the window in view, so it must not lock; only the Hidden and
        // Paused rows do.
        QTest::newRow("lock on, focus lost") << true << true << int(State::Inactive) << false;
        QTest::newRow("lock on, detached") << true << true << int(State::Detached) << false;
        // With the preference on but no way to authenticate, locking would shut the person out, so
        // hiding leaves the app open.
        QTest::newRow("lock on, no authentication left") << true << false << int(State::Hidden) << false;
    }
    void hidingLocksOnlyWhenTheLockIsOnAndUsable() {
        QFETCH(bool, lockOn);
        QFETCH(bool, available);
        QFETCH(int, state);
        Fixture f(lockOn);
        f.device.available = available;
        f.lifecycle(State(state));
        QTEST(f.lock.locked(), "locked");
        QVERIFY(f.device.prompts.isEmpty());
    }

    void resumingPromptsExactlyOnce() {
        Fixture f;
        f.lifecycle(State::Hidden);
        f.lifecycle(State::Resumed);
        QCOMPARE(f.device.prompts, QStringList{AppStrings::get(QStringLiteral("unlockReason"))});
        QVERIFY(f.lock.authenticating());
        // Focus moves and the window comes back while the prompt is open: still one prompt.
        f.lifecycle(State::Inactive);
        f.lifecycle(State::Resumed);
        // The button's path is tried while a prompt is open too; it must join the pending one
        // rather than open a second.
        f.lock.unlock();
        QCoreApplication::processEvents();
        QCOMPARE(f.device.prompts.size(), 1);

        f.device.answer(true);
        QVERIFY(!f.lock.locked());
        QVERIFY(!f.lock.authenticating());
    }

    void aFailedPromptKeepsTheLockAndTheButtonAsksAgain() {
        Fixture f;
        f.lifecycle(State::Hidden);
        f.lifecycle(State::Resumed);
        f.device.answer(false);
        QVERIFY(f.lock.locked());
        // The flag has to fall after a refusal, or the next unlock() would be taken for a repeat
        // of a pending prompt.
        QVERIFY(!f.lock.authenticating());

        f.lock.unlock();
        QCoreApplication::processEvents();
        QCOMPARE(f.device.prompts.size(), 2);
        f.device.answer(true);
        QVERIFY(!f.lock.locked());
    }

    void aLockWhoseAuthenticationVanishedLetsThePersonIn() {
        Fixture f;
        f.lifecycle(State::Hidden);
        QVERIFY(f.lock.locked());
        f.lifecycle(State::Resumed);
        f.device.available = false; // the reader was unplugged meanwhile
        // The refusal arrives when nothing is left to authenticate with. Here it opens the lock,
        // since no later prompt could.
        f.device.answer(false);
        QVERIFY(!f.lock.locked());
    }

    void theButtonDoesNothingWhenUnlocked() {
        Fixture f;
        f.lock.unlock();
        QCoreApplication::processEvents();
        QVERIFY(f.device.prompts.isEmpty());
    }
};

QTEST_MAIN(TestAppLock)
#include "tst_app_lock.moc"
