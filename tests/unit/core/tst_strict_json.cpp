/*
 * Holds JSON reading to strict grammar and exact values: accepted text must keep its number kinds,
 * member order and characters, while refused text must leave an error message. StrictJson yields
 * CBOR values, and JsonTree reads text through nodes that answer a failed lookup with an undefined
 * node. The serializer and the reply body reader are checked on the same basis, since both depend
 * on the parser telling integers from reals.
 */
#include "core/json/json_tree.h"
#include "core/json/strict_json.h"

#include <QCborArray>
#include <QCborMap>
#include <QTest>

#include <limits>

class TestStrictJson : public QObject {
    Q_OBJECT
private slots:
    // The spelling decides the kind, not the value: 443 is an integer, while 443.0 and 4.43e2 are
    // doubles although all three are equal.
    void numbersKeepTheirKind_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << QByteArray("443") << true << 443.0;
        QTest::newRow("whole real") << QByteArray("443.0") << false << 443.0;
        QTest::newRow("exponent") << QByteArray("4.43e2") << false << 443.0;
        QTest::newRow("exponent without fraction") << QByteArray("1E3") << false << 1000.0;
        QTest::newRow("negative") << QByteArray("-1") << true << -1.0;
        // Without a fraction or exponent this is an integer, and integers have no negative zero,
        // so the sign disappears.
        QTest::newRow("negative zero") << QByteArray("-0") << true << 0.0;
        // As a double this rounds up to 2^63, the same value as in the next row, so the integer
        // flag is what separates the two.
        QTest::newRow("largest int64") << QByteArray("9223372036854775807") << true << 9223372036854775807.0;
        // One more than the largest int64. It becomes a double instead of wrapping round or being
        // refused.
        QTest::newRow("beyond int64") << QByteArray("9223372036854775808") << false << 9223372036854775808.0;
        QTest::newRow("fraction") << QByteArray("41.9") << false << 41.9;
    }
    void numbersKeepTheirKind() {
        QFETCH(QByteArray, text);
        QFETCH(bool, integer);
        QFETCH(double, value);
        const auto parsed = StrictJson::parse("[" + text + "]");
        QVERIFY(parsed);
        const QCborValue number = parsed->toArray().at(0);
        QCOMPARE(number.isInteger(), integer);
        QCOMPARE(number.isDouble(), !integer);
        QCOMPARE(number.toDouble(), value);
    }

    void bigIntegersAreExact() {
        // This is 2^53 + 1, the first whole number a double cannot hold. A parser that went
        // through double would return 9007199254740992.
        const auto parsed = StrictJson::parse("{\"n\": 9007199254740993}");
        QVERIFY(parsed);
        QCOMPARE(parsed->toMap().value(QLatin1String("n")).toInteger(), Q_INT64_C(9007199254740993));
    }

    void membersKeepTheirOrderAndTextIsDecoded() {
        // The last escape is a surrogate pair: D83C and DDEA combine to the single character
        // U+1F1EA. The names z, a, m are out of alphabetical order, so a sorting container would
        // be noticed.
        const auto parsed = StrictJson::parse(" {\"z\": 1, \"a\": \"tab\\there \\\"q\\\" \\\\ \\/ \\u00e9 "
                                              "\\ud83c\\uddea\", \"m\": [true, false, null, {}, []]} ");
        QVERIFY(parsed);
        const QCborMap map = parsed->toMap();
        QCOMPARE(map.keys().size(), 3);
        QCOMPARE(map.keys().at(0).toString(), QStringLiteral("z"));
        QCOMPARE(map.keys().at(1).toString(), QStringLiteral("a"));
        QCOMPARE(map.value(QLatin1String("a")).toString(), QStringLiteral("tab\there \"q\" \\ / é 🇪"));
        const QCborArray list = map.value(QLatin1String("m")).toArray();
        QVERIFY(list.at(0).isTrue());
        QVERIFY(list.at(1).isFalse());
        QVERIFY(list.at(2).isNull());
        QVERIFY(list.at(3).isMap());
        QVERIFY(list.at(4).isArray());
        // A bare string is a complete document, and UTF-8 outside ASCII needs no escape.
        QCOMPARE(StrictJson::parse("\"plain é\"")->toString(), QStringLiteral("plain é"));
    }

    void malformedTextIsRefused_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("white space only") << QByteArray("  \n");
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("trailing member comma") << QByteArray("{\"a\":1,}");
        QTest::newRow("garbage after") << QByteArray("{} x");
        QTest::newRow("two values") << QByteArray("1 2");
        QTest::newRow("leading zero") << QByteArray("01");
        QTest::newRow("bare point") << QByteArray("1.");
        QTest::newRow("no integer part") << QByteArray(".5");
        QTest::newRow("plus sign") << QByteArray("+1");
        // Correct by the grammar but above the largest double, about 1.8e308, so it is refused
        // rather than turned into infinity.
        QTest::newRow("infinite") << QByteArray("1e400");
        QTest::newRow("NaN") << QByteArray("NaN");
        QTest::newRow("single quotes") << QByteArray("['a']");
        QTest::newRow("comment") << QByteArray("[1 /* c */]");
        QTest::newRow("unterminated string") << QByteArray("\"abc");
        QTest::newRow("raw newline in string") << QByteArray("\"a\nb\"");
        QTest::newRow("bad escape") << QByteArray("\"\\x41\"");
        QTest::newRow("lone high surrogate") << QByteArray("\"\\ud83c\"");
        QTest::newRow("lone low surrogate") << QByteArray("\"\\udc00\"");
        // The bytes FF and FE cannot occur anywhere in valid UTF-8.
        QTest::newRow("invalid UTF-8") << QByteArray("\"\xff\xfe\"");
        QTest::newRow("unquoted name") << QByteArray("{a:1}");
        QTest::newRow("truncated literal") << QByteArray("tru");
        // The brackets balance, so depth is the sole reason to refuse this. One level less is
        // accepted by nestingUpToTheLimitIsAccepted.
        QTest::newRow("too deep") << QByteArray(StrictJson::kMaxDepth + 1, '[') +
                                         QByteArray(StrictJson::kMaxDepth + 1, ']');
    }
    void malformedTextIsRefused() {
        QFETCH(QByteArray, text);
        QString error;
        QVERIFY(!StrictJson::parse(text, &error));
        QVERIFY(!error.isEmpty());
        // The tree parser must refuse the same texts, so that switching between the two does not
        // change which input is accepted.
        QVERIFY(!JsonTree::parse(text));
    }

    void treeNodesReadValuesAndMissingMembers() {
        const auto tree = JsonTree::parse(
            "{\"a\\u0062\": \"x\\ny\", \"n\": [1, 2.5, \"t\"], \"dup\": 1, \"dup\": 2, \"e\": \"\"}");
        QVERIFY(tree);
        const JsonNode root = tree->root();
        QVERIFY(root.isMap());
        // Both dup entries count, which gives five: ab, n, dup, dup and e. Lookup by name finds
        // the first of them, but walking by index meets both.
        QCOMPARE(root.size(), 5);
        QCOMPARE(root.keyAt(0).toString(), QStringLiteral("ab"));
        QCOMPARE(root.value(QLatin1String("ab")).toString(), QStringLiteral("x\ny")); // escaped name found
        const JsonNode list = root.value(QLatin1String("n"));
        QVERIFY(list.at(0).isInteger());
        QVERIFY(list.at(1).isDouble());
        QCOMPARE(list.at(1).toDouble(), 2.5);
        // Index 3 is one past the last element, and reading there gives an undefined node instead
        // of an error.
        QVERIFY(list.at(3).isUndefined());
        QVERIFY(list.value(QLatin1String("x")).isUndefined());     // not a map
        QCOMPARE(root.value(QLatin1String("dup")).toInteger(), 1); // the first of a repeated name
        // Looking up a member of an undefined node gives another undefined node, so a nested path
        // can be read without testing every step.
        QVERIFY(root.value(QLatin1String("missing")).value(QLatin1String("deeper")).isUndefined());
        // An empty string and a missing member could both read as empty text; the type check tells
        // them apart.
        QVERIFY(root.value(QLatin1String("e")).isString());
        QCOMPARE(root.value(QLatin1String("e")).toString(), QString());
        QCOMPARE(list.toCbor(), QCborValue(QCborArray{1, 2.5, QStringLiteral("t")}));
    }

    // A real read as an integer is cut toward zero; beyond 64 bits it stops at the nearest end
    // instead of converting out of range (undefined behaviour, found by fuzzing).
    void realsReadAsIntegersStayInRange_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("expected");
        // Cutting toward zero gives -41, where rounding down would give -42.
        QTest::newRow("fraction") << QByteArray("-41.9") << qint64(-41);
        QTest::newRow("huge") << QByteArray("1e300") << std::numeric_limits<qint64>::max();
        QTest::newRow("huge negative") << QByteArray("-1e300") << std::numeric_limits<qint64>::min();
        // Written without a fraction, yet too large for int64, so it is parsed as a double and
        // then held at the upper end.
        QTest::newRow("just past 2^63")
            << QByteArray("9223372036854775808") << std::numeric_limits<qint64>::max();
        // The smallest int64 is exactly this value, so nothing is lost here. The .0 is what makes
        // the parser read it as a real.
        QTest::newRow("-2^63 exactly")
            << QByteArray("-9223372036854775808.0") << std::numeric_limits<qint64>::min();
    }
    void realsReadAsIntegersStayInRange() {
        QFETCH(QByteArray, text);
        QFETCH(qint64, expected);
        const auto tree = JsonTree::parse(text);
        QVERIFY(tree);
        QVERIFY(tree->root().isDouble());
        QCOMPARE(tree->root().toInteger(), expected);
    }

    void nestingUpToTheLimitIsAccepted() {
        const QByteArray text =
            QByteArray(StrictJson::kMaxDepth, '[') + QByteArray(StrictJson::kMaxDepth, ']');
        QVERIFY(StrictJson::parse(text));
    }

    void serializedTextReadsBackToTheSameValue() {
        QCborMap map;
        map.insert(QLatin1String("int"), 443);
        // Must be written as 443.0; plain 443 would come back as an integer and change the value's
        // kind.
        map.insert(QLatin1String("whole"), 443.0);
        map.insert(QLatin1String("real"), 0.1);
        // A quote, a backslash, a newline and a control character all need escaping, while the
        // accented letter and the flag symbol test text beyond ASCII.
        map.insert(QLatin1String("text"), QStringLiteral("q\"\\\n\x01 é 🇪"));
        map.insert(QLatin1String("null"), QCborValue(nullptr));
        map.insert(QLatin1String("list"), QCborArray{true, false, QStringLiteral("x")});
        const QByteArray text = StrictJson::serialize(map);
        QVERIFY(text.contains("\"whole\":443.0"));
        const auto back = StrictJson::parse(text);
        QVERIFY(back);
        QCOMPARE(*back, QCborValue(map));
        QVERIFY(back->toMap().value(QLatin1String("whole")).isDouble());
        QVERIFY(back->toMap().value(QLatin1String("int")).isInteger());
    }

    // A reply body: blank is null, a document is read, anything else stays the text it was.
    void replyBodiesReadAsDocumentTextOrNull_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QCborValue>("expected");
        QTest::newRow("empty") << QByteArray() << QCborValue(QCborValue::Null);
        QTest::newRow("white space") << QByteArray(" \r\n\t") << QCborValue(QCborValue::Null);
        QTest::newRow("object") << QByteArray(" {\"port\": 443} ")
                                << QCborValue(QCborMap{{QStringLiteral("port"), 443}});
        // A document holding null gives the same result as a blank body, so callers cannot tell
        // the two apart.
        QTest::newRow("bare null") << QByteArray("null") << QCborValue(QCborValue::Null);
        QTest::newRow("proxy page") << QByteArray("<html>Bad gateway</html>")
                                    << QCborValue(QStringLiteral("<html>Bad gateway</html>"));
        // A body that fails to parse is kept whole: the result is the five characters of the text,
        // not a list with the 1 that was read before the error.
        QTest::newRow("trailing comma") << QByteArray("[1,]") << QCborValue(QStringLiteral("[1,]"));
    }
    void replyBodiesReadAsDocumentTextOrNull() {
        QFETCH(QByteArray, body);
        QFETCH(QCborValue, expected);
        QCOMPARE(StrictJson::parseBody(body), expected);
    }
};

QTEST_GUILESS_MAIN(TestStrictJson)
#include "tst_strict_json.moc"
