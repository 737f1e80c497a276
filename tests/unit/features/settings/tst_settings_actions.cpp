// The settings tab's outside actions: the site's pages, the feedback mail, and the export written
// privately and handed to the share layer.
#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/settings/providers/settings_actions.h"
#include "shared/services/link_opener.h"
#include "shared/services/share_service.h"
#include "shared/services/snackbar_queue.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs the settings actions against real collaborators whose outer edges are replaced: the link
// opener records URLs instead of opening them, and the save dialog returns a path the test picked.
// A page or mail action ends in the opened list. An export reads the store, writes its own copy
// under the export folder, and passes it to the share service, which saves it at the chosen path.
// Failures are looked for in the snackbar queue.
class TestSettingsActions : public QObject {
    Q_OBJECT
private:
    struct Fixture {
        QTemporaryDir dir;
        ManualClock clock;
        std::unique_ptr<PreferenceStore> prefs =
            PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        QList<QUrl> opened;
        // Returning true reports the link as opened, so the actions' own results can be checked
        // without a browser or a mail program.
        LinkOpener opener{[this](const QUrl &url) {
                              opened << url;
                              return true;
                          },
                          QStringLiteral("support@example.test")};
        SnackbarQueue notices{clock};
        std::optional<QString> chosen; // where the person saves; none: no dialog here
        // The lambda reads chosen when it is called, so a test may set the path after the fixture
        // is built.
        ShareService share{[this](const QString &, const QString &) { return chosen; },
                           dir.filePath(QStringLiteral("shared")), &notices};
        SettingsActions actions{QUrl(QStringLiteral("https://site.example.test/base/")),
                                *prefs,
                                clock,
                                opener,
                                share,
                                &notices,
                                dir.filePath(QStringLiteral("export"))};
    };

private slots:
    void sitePagesAndFeedbackMail() {
        Fixture f;
        QVERIFY(f.actions.openSitePage(QStringLiteral("/faq")));
        QVERIFY(f.actions.openSitePage(QStringLiteral("/terms")));
        QVERIFY(f.actions.sendFeedback());
        QCOMPARE(f.opened.size(), 3);
        // The page path starts with a slash, yet it lands below /base/ and does not replace it, as
        // ordinary URL resolution would.
        QCOMPARE(f.opened[0], QUrl(QStringLiteral("https://site.example.test/base/faq")));
        QCOMPARE(f.opened[1], QUrl(QStringLiteral("https://site.example.test/base/terms")));
        // The fully encoded form keeps the space of the subject visible as %20.
        QCOMPARE(f.opened[2].toString(QUrl::FullyEncoded),
                 QStringLiteral("mailto:support@example.test?subject=Qorvane%20Feedback"));
        // A site address that is not a web page opens nothing.
        QCOMPARE(
            SettingsActions::sitePage(QUrl(QStringLiteral("file:///etc")), QStringLiteral("/rate")).scheme(),
            QStringLiteral("file"));
        // It shares the fixture's opener, so a link opened by mistake would raise the count above
        // 3. The notice queue may be null here.
        SettingsActions local(QUrl(QStringLiteral("file:///etc")), *f.prefs, f.clock, f.opener, f.share,
                              nullptr, f.dir.path());
        QVERIFY(!local.openSitePage(QStringLiteral("/rate")));
        QCOMPARE(f.opened.size(), 3);
    }

    void exportIsWrittenPrivatelyThenSavedWhereThePersonChose() {
        Fixture f;
        runTask(f.prefs->setBool(PrefKey::killSwitch, true));
        f.chosen = f.dir.filePath(QStringLiteral("Documents/qorvane_config.json"));
        // The target folder has to exist beforehand, because opening a file for writing does not
        // create its parent folders.
        QVERIFY(QDir().mkpath(f.dir.filePath(QStringLiteral("Documents"))));
        QVERIFY(f.actions.exportConfig());
        QFile saved(*f.chosen);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("\"kill_switch\": true"));
        // The private copy stays in place after the person's copy has been saved.
        QVERIFY(QFile::exists(f.dir.filePath(QStringLiteral("export/qorvane_config.json"))));
    }

    void exportOfAWrongKindIsToldAndWritesNothing() {
        Fixture f;
        // A text under a key that should hold a bool makes the export fail as a whole; the value
        // is not skipped or converted.
        runTask(f.prefs->setString(PrefKey::killSwitch, QStringLiteral("yes")));
        f.chosen = f.dir.filePath(QStringLiteral("out.json"));
        QVERIFY(!f.actions.exportConfig());
        // A path was chosen, so the absence of the file shows that the export stopped before
        // saving, not that the dialog gave nothing.
        QVERIFY(!QFile::exists(*f.chosen));
        QVERIFY(f.notices.showing());
        QVERIFY(!f.notices.text().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSettingsActions)
#include "tst_settings_actions.moc"
