/*
 * Checks that the dashboard starts in the simple layout, that a toggle takes effect in memory
 * before it is stored, and that the choice survives a reload. Each inner scope of the toggle test
 * plays one run of the program: store and notifier are gone at its closing brace, so the next load
 * has only the JSON file to go by.
 */
#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "features/home/providers/dashboard_mode_notifier.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestDashboardMode : public QObject {
    Q_OBJECT

private slots:
    void firstRunIsSimple() {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("p.json")));
        QVERIFY(DashboardModeNotifier(*prefs).simple());
    }

    void toggleFlipsAtOnceAndIsKeptForTheNextRun() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.json"));
        {
            auto prefs = PreferenceStore::load(path);
            DashboardModeNotifier mode(*prefs);
            QSignalSpy changed(&mode, &DashboardModeNotifier::changed);
            auto toggle = mode.toggle();
            QVERIFY2(!mode.simple(), "the layout switches before the store has it");
            runTask(std::move(toggle));
            // Counted after the task has run, so a second signal sent once the write is done would
            // fail here.
            QCOMPARE(changed.count(), 1);
        }
        {
            auto prefs = PreferenceStore::load(path);
            DashboardModeNotifier mode(*prefs);
            QVERIFY2(!mode.simple(), "a stored false starts the detailed layout");
            runTask(mode.toggle());
            QVERIFY(mode.simple());
            QCOMPARE(prefs->getBool(QStringLiteral("dashboard_mode_simple")), std::optional<bool>(true));
        }
        auto prefs = PreferenceStore::load(path);
        QVERIFY(DashboardModeNotifier(*prefs).simple());
    }
};

QTEST_GUILESS_MAIN(TestDashboardMode)
#include "tst_dashboard_mode.moc"
