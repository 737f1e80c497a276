/*
 * Checks how the legal page addresses are built from a site address and when they are handed on
 * for opening. AuthLinks gets the site and a function that opens a URL; the tests pass in lambdas
 * that record or count the calls, so no real browser is started. The lambda's answer comes back as
 * the result of openTerms or openPrivacy.
 */
#include "features/auth/providers/auth_links.h"

#include <QTest>

class TestAuthLinks : public QObject {
    Q_OBJECT
private slots:
    void legalPagesSitUnderTheSiteAddress_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("terms");
        QTest::addColumn<QString>("privacy");
        QTest::newRow("bare host") << "https://qorvane.app"
                                   << "https://qorvane.app/terms"
                                   << "https://qorvane.app/privacy";
        QTest::newRow("trailing slash") << "https://qorvane.app/"
                                        << "https://qorvane.app/terms"
                                        << "https://qorvane.app/privacy";
        // An existing path is kept and the page name is added behind it with one slash, so /site/
        // gives /site/terms. Resolving /terms against the host would lose the sub-path.
        QTest::newRow("sub-path") << "http://127.0.0.1:8080/site/"
                                  << "http://127.0.0.1:8080/site/terms"
                                  << "http://127.0.0.1:8080/site/privacy";
        QTest::newRow("query dropped") << "https://qorvane.app/?ref=x#top"
                                       << "https://qorvane.app/terms"
                                       << "https://qorvane.app/privacy";
    }
    void legalPagesSitUnderTheSiteAddress() {
        QFETCH(QString, site);
        QFETCH(QString, terms);
        QFETCH(QString, privacy);
        QList<QUrl> opened;
        AuthLinks links(QUrl(site), [&](const QUrl &url) {
            opened.append(url);
            return true;
        });
        QVERIFY(links.openTerms());
        QVERIFY(links.openPrivacy());
        QCOMPARE(opened, (QList<QUrl>{QUrl(terms), QUrl(privacy)}));
    }

    // Only web pages are handed to the desktop; anything else does nothing, as does a page the
    // desktop cannot open.
    void onlyWebAddressesAreOpened_data() {
        QTest::addColumn<QString>("site");
        QTest::newRow("file") << "file:///etc";
        QTest::newRow("custom scheme") << "qorvane://home";
        // The scheme alone is not enough: this address is https but has no host, so it is turned
        // down as well.
        QTest::newRow("no host") << "https:///terms";
        QTest::newRow("empty") << "";
    }
    void onlyWebAddressesAreOpened() {
        QFETCH(QString, site);
        int calls = 0;
        AuthLinks links(QUrl(site), [&](const QUrl &) {
            ++calls;
            return true;
        });
        // Both checks are needed: the result must be false, and the opener must not have been
        // called on the way.
        QVERIFY(!links.openTerms());
        QCOMPARE(calls, 0);
    }

    void unopenablePageReportsFalse() {
        AuthLinks links(QUrl(QStringLiteral("https://qorvane.app")), [](const QUrl &) { return false; });
        QVERIFY(!links.openTerms());
    }
};

QTEST_GUILESS_MAIN(TestAuthLinks)
#include "tst_auth_links.moc"
