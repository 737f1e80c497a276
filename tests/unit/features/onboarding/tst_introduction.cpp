/*
 * Drives IntroductionNotifier over a real PreferenceStore in a temporary folder and checks what it
 * stores, where it navigates and whether it is still busy. Each test builds its own Fixture, which
 * opens the screen at once and collects navigation targets in a list. Finishing and skipping
 * complete through the event loop, so a test calls settle() before it looks at the store or the
 * navigations.
 */
#include "data/services/preference_store.h"
#include "features/onboarding/providers/introduction_notifier.h"
#include "support/test_support.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs;
    QStringList navigations;
    std::unique_ptr<IntroductionNotifier> intro;

    explicit Fixture(bool storeWritable = true) {
        QString path = dir.filePath(QStringLiteral("prefs.json"));
        // A regular file named blocker takes the place of the parent folder, so prefs.json cannot
        // be created below it and saves fail. The QFile closes at the end of this block, but the
        // file stays in the folder.
        if (!storeWritable) {
            QFile blocker(dir.filePath(QStringLiteral("blocker")));
            blocker.open(QIODevice::WriteOnly);
            path = dir.filePath(QStringLiteral("blocker/prefs.json"));
        }
        prefs = PreferenceStore::load(path);
        // The callback captures this, so a Fixture has to stay at the address where it was built.
        // intro is declared after prefs and navigations and is therefore destroyed before them.
        intro =
            std::make_unique<IntroductionNotifier>(*prefs, [this](const QString &to) { navigations << to; });
        intro->open();
    }
    void settle() { QTest::qWait(0); }
};

} // namespace

class TestIntroduction : public QObject {
    Q_OBJECT
private slots:
    void finishingWithoutAChoiceAsksForOneAndStoresNothing() {
        Fixture f;
        QSignalSpy asked(f.intro.get(), &IntroductionNotifier::needChoice);
        f.intro->finish();
        f.settle();
        QCOMPARE(asked.count(), 1);
        QVERIFY(!f.intro->completing());
        QVERIFY(f.prefs->keys().isEmpty());
        QVERIFY(f.navigations.isEmpty());
    }

    void theLastChoiceIsStoredOnFinish() {
        Fixture f;
        f.intro->chooseUseCase(QStringLiteral("streaming"));
        f.intro->chooseUseCase(QStringLiteral("all"));
        f.intro->chooseUseCase(QStringLiteral("everything")); // not one of the four: ignored
        QCOMPARE(f.intro->selectedUseCase(), QStringLiteral("all"));
        f.intro->finish();
        f.settle();
        QCOMPARE(f.prefs->getString(QStringLiteral("selected_use_case")), std::optional<QString>("all"));
        QCOMPARE(f.prefs->getBool(QStringLiteral("onboarding_done")), std::optional<bool>(true));
        QCOMPARE(f.navigations, QStringList{QStringLiteral("/login")});
    }

    void skippingStoresOnlyThatTheIntroductionWasSeen() {
        Fixture f;
        f.intro->chooseUseCase(QStringLiteral("privacy"));
        f.intro->skip();
        f.settle();
        QCOMPARE(f.prefs->keys(), QStringList{QStringLiteral("onboarding_done")});
        QCOMPARE(f.prefs->getBool(QStringLiteral("onboarding_done")), std::optional<bool>(true));
        QCOMPARE(f.navigations, QStringList{QStringLiteral("/login")});
    }

    void aSecondPressWhileCompletingIsIgnored() {
        Fixture f;
        f.intro->chooseUseCase(QStringLiteral("censorship"));
        f.intro->finish();
        // No settle() yet: the busy flag must be set by the time finish() returns, or the second
        // press would start the work again. The third press comes after completion and must not
        // navigate a second time either.
        QVERIFY(f.intro->completing());
        f.intro->finish();
        f.settle();
        f.intro->finish();
        f.settle();
        QCOMPARE(f.navigations, QStringList{QStringLiteral("/login")});
    }

    void aFailedWriteStaysOnTheScreenAndLetsThePersonTryAgain() {
        Fixture f(false);
        f.intro->chooseUseCase(QStringLiteral("all"));
        f.intro->finish();
        f.settle();
        QVERIFY(f.navigations.isEmpty());
        QVERIFY(!f.intro->completing());
        // Skipping needs a write as well, so on this store it cannot leave the screen.
        f.intro->skip();
        f.settle();
        QVERIFY(f.navigations.isEmpty());
    }

    void aClosedScreenActsOnNothingAndReopensWithoutAChoice() {
        Fixture f;
        f.intro->chooseUseCase(QStringLiteral("all"));
        f.intro->close();
        f.intro->finish(); // a closed screen has no buttons
        f.intro->open();
        QCOMPARE(f.intro->selectedUseCase(), QString()); // each visit starts with no choice
        f.settle();
        QVERIFY(f.navigations.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestIntroduction)
#include "tst_introduction.moc"
