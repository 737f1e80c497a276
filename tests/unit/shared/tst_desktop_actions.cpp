/*
 * Checks what the desktop does when the app opens a link, drafts a mail, copies text or shares a
 * file. The outside world is replaced by callbacks: the link handler records URLs and the save
 * dialog returns a scripted answer, so no browser or dialog appears. Sharing works on real files
 * in a temporary folder, and its outcome is compared with the path on disk and the text in the
 * snackbar queue. Messages come from the current app language, which is set before and put back
 * after each test.
 */
#include "core/async/manual_clock.h"
#include "core/l10n/app_strings.h"
#include "core/scope/app_scope.h"
#include "shared/services/clipboard.h"
#include "shared/services/country_flags.h"
#include "shared/services/link_opener.h"
#include "shared/services/share_service.h"
#include "shared/services/snackbar_queue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The desktop stand-ins of the phone's link opener, mail composer, share sheet and clipboard.
class TestDesktopActions : public QObject {
    Q_OBJECT
private:
    // Filled by the handler that opener() installs, and emptied in init, so a size check covers
    // the current row alone.
    QList<QUrl> m_opened;
    // Gives an opener whose desktop accepts whatever it is handed; a false from open therefore
    // comes from the opener's own checks. The handler captures this, so it belongs to the running
    // test object.
    LinkOpener opener() {
        return LinkOpener(
            [this](const QUrl &url) {
                m_opened.append(url);
                return true;
            },
            QStringLiteral("support@qorvane.test"));
    }

private slots:
    void init() {
        m_opened.clear();
        // The expected messages below are in English. The language is set for the whole process,
        // so cleanup puts Spanish back.
        AppStrings::setCurrentLanguage(QStringLiteral("en"));
    }
    void cleanup() { AppStrings::setCurrentLanguage(QStringLiteral("es")); }

    // Accepted are http and https with a host, and mailto with a single plain address. Whatever
    // falls outside that is refused, with no list of forbidden schemes to keep up.
    void onlyWebLinksWithAHostAndPlainMailLinksAreOpened_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https page") << "https://qorvane.app/faq" << true;
        QTest::newRow("http page") << "http://127.0.0.1:8080/terms" << true;
        // QUrl turns the scheme into lower case when parsing, so this equals the ordinary form.
        QTest::newRow("upper-case scheme") << "HTTPS://qorvane.app" << true;
        QTest::newRow("mail") << "mailto:support@qorvane.app?subject=Hi" << true;
        // Without a scheme QUrl reads this as a relative path, so there is no host either.
        QTest::newRow("no scheme") << "qorvane.app/faq" << false;
        QTest::newRow("scheme-relative") << "//qorvane.app/faq" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
        QTest::newRow("custom scheme") << "qorvane://servers" << false;
        QTest::newRow("https without host") << "https:///path" << false;
        QTest::newRow("https empty") << "https:" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("mail without address") << "mailto:" << false;
        // A comma separates recipients in a mailto link.
        QTest::newRow("mail to two") << "mailto:a@x.test,b@y.test" << false;
        // %0A is an encoded line break, which could begin a further mail header once decoded.
        QTest::newRow("mail with header in address") << "mailto:a@x.test%0Abcc:b@y.test" << false;
    }
    void onlyWebLinksWithAHostAndPlainMailLinksAreOpened() {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        LinkOpener links = opener();
        const QUrl url(link);
        QCOMPARE(links.canOpen(url), opens);
        QCOMPARE(links.open(url), opens);
        // A refused link must not reach the handler at all; an accepted one reaches it once, since
        // canOpen only judges.
        QCOMPARE(m_opened.size(), opens ? 1 : 0);
    }

    void aRefusingDesktopIsReportedAsNotOpened() {
        LinkOpener links([](const QUrl &) { return false; });
        // canOpen looks at the link alone and says yes, while open passes on the handler's
        // refusal.
        QVERIFY(links.canOpen(QUrl(QStringLiteral("https://qorvane.app"))));
        QVERIFY(!links.open(QUrl(QStringLiteral("https://qorvane.app"))));
    }

    // The links are compared in encoded form because the exact percent-encoding is what is being
    // tested; a decoded QUrl would hide differences.
    void mailDraftEncodesSubjectAndBodyAsUriComponents_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("link");
        QTest::newRow("subject only")
            << "Qorvane Feedback"
            << "" << QByteArray("mailto:support@qorvane.test?subject=Qorvane%20Feedback");
        // Empty parts are left out together with their names, so not even a question mark remains.
        QTest::newRow("nothing") << ""
                                 << "" << QByteArray("mailto:support@qorvane.test");
        // An unencoded & in the body would end it and start another parameter.
        QTest::newRow("body only") << ""
                                   << "a&b=c" << QByteArray("mailto:support@qorvane.test?body=a%26b%3Dc");
        // Everything but letters, digits and - _ . ! ~ * ' ( ) is encoded, in UTF-8.
        QTest::newRow("report")
            << "Qorvane Diagnostic Report"
            << "[PASS] DNS: ok\n--- Speed ---\n100% ñ ?#+/ -_.!~*'()"
            << QByteArray("mailto:support@qorvane.test?subject=Qorvane%20Diagnostic%20Report&body="
                          "%5BPASS%5D%20DNS%3A%20ok%0A---%20Speed%20---%0A100%25%20%C3%B1%20%3F%23%2B%2F%20-_"
                          ".!~*'()");
    }
    void mailDraftEncodesSubjectAndBodyAsUriComponents() {
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QByteArray, link);
        QCOMPARE(LinkOpener::mailLink(QStringLiteral("support@qorvane.test"), subject, body).toEncoded(),
                 link);
        // The same link must come out when the opener uses its own support address.
        LinkOpener links = opener();
        QVERIFY(links.mailSupport(subject, body));
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().toEncoded(), link);
    }

    // The address is put into the link unencoded, so characters with a meaning there have to be
    // refused: ? starts the parameters, a comma adds a recipient, and a line break could add a
    // header.
    void mailDraftToAnAddressThatIsNotPlainIsRefused_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        QTest::newRow("no at") << QStringLiteral("support");
        QTest::newRow("query") << QStringLiteral("a@x.test?bcc=b@y.test");
        QTest::newRow("second recipient") << QStringLiteral("a@x.test,b@y.test");
        QTest::newRow("space") << QStringLiteral("a b@x.test");
        QTest::newRow("line break") << QStringLiteral("a@x.test\nbcc:b@y.test");
    }
    void mailDraftToAnAddressThatIsNotPlainIsRefused() {
        QFETCH(QString, address);
        // An empty URL is the sign of refusal, which openMail then reports as false.
        QVERIFY(LinkOpener::mailLink(address, QStringLiteral("s"), QStringLiteral("b")).isEmpty());
        LinkOpener links = opener();
        QVERIFY(!links.openMail(address, QStringLiteral("s")));
        QVERIFY(m_opened.isEmpty());
    }

    // A flag is a pair of regional indicator symbols, one for each letter, in either case. A code
    // that is not two letters long gives the globe.
    void flagOfABareCountryCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("flag");
        QTest::newRow("NL") << QStringLiteral("NL") << QStringLiteral("🇳🇱");
        QTest::newRow("de") << QStringLiteral("de") << QStringLiteral("🇩🇪");
        QTest::newRow("three letters") << QStringLiteral("USA") << QStringLiteral("🌐");
        QTest::newRow("empty") << QString() << QStringLiteral("🌐");
    }
    void flagOfABareCountryCode() {
        QFETCH(QString, code);
        QFETCH(QString, flag);
        QCOMPARE(CountryFlags::emoji(code), flag);
    }

    void copiedTextIsOnTheClipboard() {
        AppScope scope;
        const std::unique_ptr<Clipboard> clipboard = Clipboard::provide(scope);
        clipboard->copy(QStringLiteral("JBSWY3DPEHPK3PXP"));
        QCOMPARE(clipboard->text(), QStringLiteral("JBSWY3DPEHPK3PXP"));
    }

    void sharedTextGoesToTheChosenFileAndSaysWhere() {
        QTemporaryDir dir;
        ManualClock clock;
        SnackbarQueue notices(clock);
        QString offered;
        const QString chosen = dir.filePath(QStringLiteral("mine.txt"));
        // The save dialog has three answers: a path means the person chose it, an empty string
        // means they cancelled, and nullopt means there is no dialog to show.
        ShareService share(
            [&](const QString &, const QString &suggested) -> std::optional<QString> {
                offered = suggested;
                return chosen;
            },
            dir.filePath(QStringLiteral("private")), &notices);

        const ShareResult result =
            share.shareText(QStringLiteral("Únete a Qorvane"), QStringLiteral("Invitation"));
        QCOMPARE(result.outcome, ShareResult::SavedChosen);
        QCOMPARE(result.path, chosen);
        // The suggested name is made from the subject, with .txt added because plain text is
        // shared.
        QCOMPARE(QFileInfo(offered).fileName(), QStringLiteral("Invitation.txt"));
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("Únete a Qorvane"));
        QCOMPARE(result.message, QStringLiteral("Saved to ") + chosen);
        QCOMPARE(notices.text(), result.message);
        // Once a file has been chosen the private folder is not needed and must not be created.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("private"))));
    }

    void withoutASaveDialogTheFileGoesToThePrivateFolder() {
        QTemporaryDir dir;
        ManualClock clock;
        SnackbarQueue notices(clock);
        // Neither part of data/shared exists yet, so the service has to create the parent folder
        // too.
        const QString privateDir = dir.filePath(QStringLiteral("data/shared"));
        ShareService share([](const QString &, const QString &) { return std::nullopt; }, privateDir,
                           &notices);

        QFile source(dir.filePath(QStringLiteral("qorvane_config.json")));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write("{\"kill_switch\":true}");
        // Closing writes out the buffered bytes, so the service reads the full content.
        source.close();

        const ShareResult result =
            share.shareFile(source.fileName(), QStringLiteral("Qorvane Configuration"));
        QCOMPARE(result.outcome, ShareResult::SavedPrivate);
        // The name comes from the source file, not from the subject.
        QCOMPARE(result.path, privateDir + QStringLiteral("/qorvane_config.json"));
        QCOMPARE(result.message, QStringLiteral("Saved in Qorvane's private folder: ") + result.path);
        QCOMPARE(notices.text(), result.message);
        struct stat folder {};
        QCOMPARE(::stat(QFile::encodeName(privateDir).constData(), &folder), 0);
        // The mask drops the file type bits. 0700 lets the owner alone into the folder, and 0600
        // below lets the owner alone read and write the copy, whatever the source file's mode was.
        QCOMPARE(folder.st_mode & 0777, 0700u);
        struct stat saved {};
        QCOMPARE(::stat(QFile::encodeName(result.path).constData(), &saved), 0);
        QCOMPARE(saved.st_mode & 0777, 0600u);
        QFile copy(result.path);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("{\"kill_switch\":true}"));
    }

    void aPrivateFolderThatIsALinkIsNotWrittenThrough() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
        const QString privateDir = dir.filePath(QStringLiteral("shared"));
        // The private folder's path is a symbolic link to an existing folder, so a plain check
        // that the folder exists would pass. Sharing must fail and leave the link's target empty.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), privateDir));
        ManualClock clock;
        SnackbarQueue notices(clock);
        ShareService share([](const QString &, const QString &) { return std::nullopt; }, privateDir,
                           &notices);

        // The subject is empty here, and the third argument names the file.
        const ShareResult result = share.shareText(QStringLiteral("log"), {}, QStringLiteral("log.txt"));
        QCOMPARE(result.outcome, ShareResult::Failed);
        QCOMPARE(result.message, QStringLiteral("The file could not be saved"));
        QCOMPARE(notices.text(), result.message);
        QVERIFY(QDir(dir.filePath(QStringLiteral("elsewhere"))).isEmpty());
    }

    void cancellingTheDialogWritesNothingAndSaysNothing() {
        QTemporaryDir dir;
        ManualClock clock;
        SnackbarQueue notices(clock);
        // An empty string, unlike nullopt, means cancelled, so the file must not go to the private
        // folder instead.
        ShareService share([](const QString &, const QString &) { return QString(); },
                           dir.filePath(QStringLiteral("private")), &notices);
        const ShareResult result = share.shareText(QStringLiteral("x"));
        QCOMPARE(result.outcome, ShareResult::Cancelled);
        QVERIFY(result.message.isEmpty());
        QVERIFY(!notices.showing());
        // The folder is still empty, so not even the private folder was prepared before the
        // dialog.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    void aMissingSourceFileFailsWithAMessage() {
        QTemporaryDir dir;
        ManualClock clock;
        SnackbarQueue notices(clock);
        int asked = 0;
        ShareService share(
            [&](const QString &, const QString &) -> std::optional<QString> {
                ++asked;
                return QString();
            },
            dir.filePath(QStringLiteral("private")), &notices);
        const ShareResult result = share.shareFile(dir.filePath(QStringLiteral("gone.json")));
        QCOMPARE(result.outcome, ShareResult::Failed);
        // The source is checked before the dialog opens, so nobody is asked where to save a file
        // that cannot be read.
        QCOMPARE(asked, 0);
        QCOMPARE(notices.text(), QStringLiteral("The file could not be saved"));
    }

    void sharedFileNamesKeepOnlyTheirLastComponent_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "qorvane_config.json"
                               << "qorvane_config.json";
        // The last component is .bashrc, and its leading dot is dropped so that the result is not
        // a hidden file.
        QTest::newRow("path") << "../../.bashrc"
                              << "bashrc";
        // The backslash counts as a separator here too, although on Unix it is an ordinary
        // character in a file name.
        QTest::newRow("windows path") << "C:\\x\\report.txt"
                                      << "report.txt";
        // Nothing usable is left of a name made of dots, so the caller's fallback is used, as for
        // an empty name.
        QTest::newRow("dots only") << ".."
                                   << "fallback";
        // One underscore stands for each replaced character: the colon gives one, and the star,
        // the question mark and the line break give three.
        QTest::newRow("control and reserved") << "a:b*?\n.txt"
                                              << "a_b___.txt";
        QTest::newRow("empty") << ""
                               << "fallback";
    }
    void sharedFileNamesKeepOnlyTheirLastComponent() {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(ShareService::safeFileName(name, QStringLiteral("fallback")), safe);
    }
};

// Creates a GUI application where Qt's GUI module is in use, which Qt's clipboard needs; the
// guiless variant would not.
QTEST_MAIN(TestDesktopActions)
#include "tst_desktop_actions.moc"
