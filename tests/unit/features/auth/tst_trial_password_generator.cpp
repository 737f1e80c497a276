/*
 * Checks that trial passwords are 16 characters long and drawn without bias from a fixed alphabet
 * of 66. The first tests look only at what a default-built generator returns; the later ones pass
 * in their own source of 32-bit words, so the mapping from word to index can be checked exactly.
 * Tests that need a generator build their own, so no state is shared and the order does not
 * matter.
 */
#include "features/auth/utils/trial_password_generator.h"

#include <QSet>
#include <QTest>

#include <deque>

class TestTrialPasswordGenerator : public QObject {
    Q_OBJECT
private slots:
    void alphabetIsExactlyLettersDigitsAndFourSigns() {
        const QString &alphabet = TrialPasswordGenerator::alphabet();
        QCOMPARE(alphabet.size(), 66);
        QCOMPARE(alphabet,
                 QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$"));
        // The set drops repeats, so a size of 66 proves that no character is listed twice and
        // drawn at double weight.
        QCOMPARE(QSet<QChar>(alphabet.cbegin(), alphabet.cend()).size(), 66);
    }

    void passwordHasSixteenCharactersFromTheAlphabet() {
        const TrialPasswordGenerator generator;
        for (int i = 0; i < 200; ++i) {
            const QString password = generator.generate();
            QCOMPARE(password.size(), 16);
            for (QChar c : password)
                QVERIFY2(TrialPasswordGenerator::alphabet().contains(c), qPrintable(QString(c)));
        }
    }

    // With 66 to the power of 16 possible passwords, a chance repeat among 100 is negligible.
    void twoCallsDiffer() {
        const TrialPasswordGenerator generator;
        QSet<QString> seen;
        for (int i = 0; i < 100; ++i)
            seen.insert(generator.generate());
        QCOMPARE(seen.size(), 100);
    }

    // Words in the top, incomplete block of 66 would favour the first characters of the alphabet;
    // they are drawn again instead of being folded in.
    void wordsAboveTheLastFullBlockAreDrawnAgain_data() {
        QTest::addColumn<QList<quint32>>("words");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("used");
        // 2^32 leaves a remainder of 4 when divided by 66, so the words 4294967292 to 4294967295
        // are rejected, while 4294967291 still maps to 65.
        const quint32 limit = quint32((quint64(1) << 32) - (quint64(1) << 32) % 66); // 4294967292
        QTest::newRow("zero") << QList<quint32>{0} << 0 << 1;
        QTest::newRow("last of block") << QList<quint32>{65} << 65 << 1;
        QTest::newRow("wraps by modulo") << QList<quint32>{66 + 3} << 3 << 1;
        QTest::newRow("largest accepted") << QList<quint32>{limit - 1} << 65 << 1;
        QTest::newRow("limit rejected") << QList<quint32>{limit, 7} << 7 << 2;
        QTest::newRow("top word rejected") << QList<quint32>{0xFFFFFFFFu, 0xFFFFFFFCu, 10} << 10 << 3;
    }
    void wordsAboveTheLastFullBlockAreDrawnAgain() {
        QFETCH(QList<quint32>, words);
        QFETCH(int, index);
        QFETCH(int, used);
        std::deque<quint32> queue(words.cbegin(), words.cend());
        int calls = 0;
        // A row must queue enough words for its rejected draws plus the accepted one, since
        // front() on an empty deque is undefined.
        const TrialPasswordGenerator generator([&] {
            ++calls;
            const quint32 w = queue.front();
            queue.pop_front();
            return w;
        });
        QCOMPARE(generator.drawIndex(), index);
        QCOMPARE(calls, used);
    }

    // The words 0 to 659 form ten full blocks of 66, so each index must come up exactly ten times.
    void everyCharacterIsReachedEvenly() {
        quint32 counter = 0;
        const TrialPasswordGenerator generator([&] { return counter++; });
        QList<int> hits(66, 0);
        for (int i = 0; i < 66 * 10; ++i)
            ++hits[generator.drawIndex()];
        for (int h : hits)
            QCOMPARE(h, 10);
    }
};

QTEST_GUILESS_MAIN(TestTrialPasswordGenerator)
#include "tst_trial_password_generator.moc"
