/*
 * Covers the two layers of the channel protocol: FrameCodec turns a byte stream into CBOR maps and
 * back, and ChannelFrame decides which maps are valid messages. Reader tests append bytes, then
 * call `next` until it stops returning Frame, since one append can complete several frames or
 * none. Broken input is assembled by the helpers below, without the encoder, so that lengths and
 * bodies can be wrong on purpose. The closing table feeds maps straight to ChannelFrame, with no
 * bytes involved.
 */
#include "core/channel/channel_frame.h"
#include "core/channel/frame_codec.h"

#include <QCborArray>
#include <QTest>
#include <QtEndian>

namespace {

// Writes the length most significant byte first: 258 becomes 00 00 01 02. All four bytes are
// overwritten, so the uninitialized buffer never leaks into a test.
QByteArray header(quint32 n) {
    QByteArray b(4, Qt::Uninitialized);
    qToBigEndian<quint32>(n, b.data());
    return b;
}

// The length always matches the body given, so a row built with this fails because of its content
// and not its header.
QByteArray framedBody(const QByteArray &body) {
    return header(quint32(body.size())) + body;
}

// An undefined `message` leaves the key out, while a null one is stored as null; the table needs
// both forms.
QCborMap failure(const QCborValue &code, const QCborValue &message) {
    QCborMap m;
    m.insert(QStringLiteral("code"), code);
    if (!message.isUndefined())
        m.insert(QStringLiteral("message"), message);
    return m;
}

QCborMap mapOf(std::initializer_list<std::pair<QString, QCborValue>> entries) {
    QCborMap m;
    for (const auto &[k, v] : entries)
        m.insert(k, v);
    return m;
}

} // namespace

class TestFrameCodec : public QObject {
    Q_OBJECT
private slots:
    void encodedFrameIsBigEndianLengthThenOneMap() {
        const QCborMap map = mapOf({{QStringLiteral("listen"), QStringLiteral("com.qorvane.vpn/stats")}});
        const QByteArray framed = FrameCodec::encode(map);
        const QByteArray body = map.toCborValue().toCbor();
        // The four extra bytes are the length header, which does not count itself.
        QCOMPARE(framed.size(), body.size() + 4);
        QCOMPARE(qFromBigEndian<quint32>(framed.constData()), quint32(body.size()));
        QCOMPARE(framed.mid(4), body);
    }

    void framesSplitAcrossReadsAndPackedTogetherAreAllRead() {
        QCborMap a = mapOf({{QStringLiteral("id"), 1}, {QStringLiteral("result"), true}});
        QCborMap b = mapOf({{QStringLiteral("id"), 2}, {QStringLiteral("result"), QCborValue(nullptr)}});
        const QByteArray stream = FrameCodec::encode(a) + FrameCodec::encode(b);
        FrameCodec reader;
        QList<QCborMap> got;
        QCborMap out;
        for (char byte : stream) { // one byte at a time: every split point is crossed
            reader.append(QByteArray(1, byte));
            // Drains the reader after each byte. `next` reports NeedMore until the last byte of a
            // frame arrives, then Frame once, then NeedMore again.
            while (reader.next(out) == FrameCodec::Status::Frame)
                got << out;
        }
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0], a);
        QCOMPARE(got[1], b);
        // Both frames were consumed to their last byte, so nothing is left over that would look
        // like a truncated stream.
        QVERIFY(!reader.hasPartialFrame());

        FrameCodec packed;
        packed.append(stream);
        QCOMPARE(packed.next(out), FrameCodec::Status::Frame);
        QCOMPARE(packed.next(out), FrameCodec::Status::Frame);
        // The second call replaced the contents of `out`, so it now holds the second frame only.
        QCOMPARE(out, b);
        QCOMPARE(packed.next(out), FrameCodec::Status::NeedMore);
    }

    void mapKeepsItsKeyOrderThroughTheWire() {
        QCborMap args;
        // These keys are sorted neither by alphabet nor by length, so any reordering on the way
        // would change the list compared below.
        for (const char *key : {"vlessUri", "serverId", "protocol", "hysteria2Uri", "cdnUri", "wgConfig"})
            args.insert(QString::fromLatin1(key), QStringLiteral("v"));
        FrameCodec reader;
        reader.append(FrameCodec::encode(ChannelFrame::call(7, QStringLiteral("connect"), args).toMap()));
        QCborMap out;
        QCOMPARE(reader.next(out), FrameCodec::Status::Frame);
        const auto frame = ChannelFrame::fromMap(out);
        QVERIFY(frame);
        QStringList keys;
        const QCborMap received = frame->args.toMap();
        for (auto it = received.begin(); it != received.end(); ++it)
            keys << it.key().toString();
        QCOMPARE(keys,
                 (QStringList{"vlessUri", "serverId", "protocol", "hysteria2Uri", "cdnUri", "wgConfig"}));
    }

    void brokenFramingStopsTheReader_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray valid =
            mapOf({{QStringLiteral("id"), 1}, {QStringLiteral("result"), 1}}).toCborValue().toCbor();
        // This row and the next two carry a header with no body, so the reader must refuse on the
        // length alone instead of waiting for more bytes.
        QTest::newRow("zero length") << header(0);
        QTest::newRow("one byte over 1 MiB") << header(FrameCodec::kMaxFrameBytes + 1);
        QTest::newRow("length near 4 GiB") << header(0xFFFFFFFFu);
        QTest::newRow("body is a list") << framedBody(QCborArray{1, 2}.toCborValue().toCbor());
        QTest::newRow("body is text") << framedBody(QCborValue(QStringLiteral("x")).toCbor());
        // The header counts the extra byte, so the frame is complete and its map is valid; the
        // reader has to notice that the map does not fill the frame. The explicit size is needed
        // because a zero byte would otherwise end the string.
        QTest::newRow("bytes after the map") << framedBody(valid + QByteArray("\x00", 1));
        // The header matches the shortened body, so this is a complete frame with an incomplete
        // map and must give Broken, not NeedMore.
        QTest::newRow("map cut short inside the frame") << framedBody(valid.left(valid.size() - 1));
        QTest::newRow("not CBOR") << framedBody(QByteArray("\xff\xff\xff", 3));
    }
    void brokenFramingStopsTheReader() {
        QFETCH(QByteArray, bytes);
        FrameCodec reader;
        // A good frame first: it is still delivered.
        reader.append(FrameCodec::encode(mapOf({{QStringLiteral("cancel"), QStringLiteral("c")}})) + bytes);
        QCborMap out;
        QCOMPARE(reader.next(out), FrameCodec::Status::Frame);
        QCOMPARE(reader.next(out), FrameCodec::Status::Broken);
        QVERIFY(!reader.error().isEmpty());
        // A valid frame appended after the failure is not delivered, as the reader no longer knows
        // where a frame begins. Only `reset` makes it usable again, and the frame appended after
        // that is read normally.
        reader.append(FrameCodec::encode(mapOf({{QStringLiteral("cancel"), QStringLiteral("c")}})));
        QCOMPARE(reader.next(out), FrameCodec::Status::Broken); // final until reset
        reader.reset();
        reader.append(FrameCodec::encode(mapOf({{QStringLiteral("cancel"), QStringLiteral("c")}})));
        QCOMPARE(reader.next(out), FrameCodec::Status::Frame);
    }

    void frameOfExactlyOneMebibyteIsAcceptedAndOneMoreIsRefused() {
        // A map holding a byte string sized so the CBOR body is exactly the limit.
        auto bodyOf = [](qsizetype payload) {
            return mapOf({{QStringLiteral("event"), QByteArray(payload, 'a')},
                          {QStringLiteral("channel"), QStringLiteral("c")}});
        };
        // The CBOR around the payload takes 22 bytes: 1 for the map, 6 and 8 for the keys, 5 for
        // the byte string's header and 2 for the text. Starting 64 below the limit gives a body 42
        // bytes short, so the loop adds 42.
        qsizetype payload = FrameCodec::kMaxFrameBytes - 64;
        while (bodyOf(payload).toCborValue().toCbor().size() < qsizetype(FrameCodec::kMaxFrameBytes))
            ++payload;
        // Guards the search itself: the body must land on the limit and not step past it.
        QCOMPARE(bodyOf(payload).toCborValue().toCbor().size(), qsizetype(FrameCodec::kMaxFrameBytes));
        const QByteArray atLimit = FrameCodec::encode(bodyOf(payload));
        QVERIFY(!atLimit.isEmpty());
        FrameCodec reader;
        reader.append(atLimit);
        QCborMap out;
        QCOMPARE(reader.next(out), FrameCodec::Status::Frame);
        // The encoder signals a body that is too large by returning an empty array, so a sender
        // has to check for that before writing.
        QVERIFY(FrameCodec::encode(bodyOf(payload + 1)).isEmpty());
    }

    void partialFrameIsReportedForTruncationAtEndOfStream() {
        const QByteArray framed =
            FrameCodec::encode(mapOf({{QStringLiteral("listen"), QStringLiteral("c")}}));
        FrameCodec reader;
        // The length header is whole but the body lacks two bytes. That is an ordinary wait for
        // more data, so `next` alone cannot tell a slow stream from one that ended early;
        // `hasPartialFrame` makes the difference once the stream has closed.
        reader.append(framed.left(framed.size() - 2));
        QCborMap out;
        QCOMPARE(reader.next(out), FrameCodec::Status::NeedMore);
        QVERIFY(reader.hasPartialFrame());
    }

    void framesFollowTheTable_data() {
        QTest::addColumn<QCborMap>("map");
        QTest::addColumn<int>("kind"); // -1: breaks the rules
        const QString id = QStringLiteral("id");
        const int bad = -1;
        // The column holds plain integers so that -1 can stand beside the real kinds.
        auto k = [](ChannelFrame::Kind kind) { return int(kind); };
        QTest::newRow("call with args")
            << mapOf({{id, 1}, {"method", "connect"}, {"args", QCborMap()}}) << k(ChannelFrame::Kind::Call);
        QTest::newRow("call with null args")
            << mapOf({{id, 1}, {"method", "getStatus"}, {"args", QCborValue(nullptr)}})
            << k(ChannelFrame::Kind::Call);
        // A call must carry the `args` key even when there is nothing to pass; null, as in the row
        // above, is the way to say so.
        QTest::newRow("call without args key") << mapOf({{id, 1}, {"method", "getStatus"}}) << bad;
        QTest::newRow("call with list args")
            << mapOf({{id, 1}, {"method", "m"}, {"args", QCborArray()}}) << bad;
        // An id has to be an integer of zero or more, so the negative number, the text and the
        // fraction are all refused.
        QTest::newRow("negative id") << mapOf({{id, -1}, {"result", 1}}) << bad;
        QTest::newRow("id as text") << mapOf({{id, "1"}, {"result", 1}}) << bad;
        QTest::newRow("id as double") << mapOf({{id, 1.5}, {"result", 1}}) << bad;
        QTest::newRow("result null") << mapOf({{id, 3}, {"result", QCborValue(nullptr)}})
                                     << k(ChannelFrame::Kind::Result);
        // Unknown keys are refused, not ignored, so adding a key to a message breaks readers that
        // follow this table.
        QTest::newRow("result with extra key") << mapOf({{id, 3}, {"result", 1}, {"x", 1}}) << bad;
        QTest::newRow("error with message")
            << mapOf({{id, 3}, {"error", failure("E", "m")}}) << k(ChannelFrame::Kind::Error);
        QTest::newRow("error with null message")
            << mapOf({{id, 3}, {"error", failure("E", QCborValue(nullptr))}}) << k(ChannelFrame::Kind::Error);
        // The default QCborValue is undefined, so `failure` leaves the key out, and the frame is
        // accepted just like one with a null message.
        QTest::newRow("error without message")
            << mapOf({{id, 3}, {"error", failure("E", QCborValue())}}) << k(ChannelFrame::Kind::Error);
        QTest::newRow("error code not text") << mapOf({{id, 3}, {"error", failure(5, "m")}}) << bad;
        QTest::newRow("error message not text") << mapOf({{id, 3}, {"error", failure("E", 5)}}) << bad;
        QTest::newRow("notImplemented true")
            << mapOf({{id, 3}, {"notImplemented", true}}) << k(ChannelFrame::Kind::NotImplemented);
        // The key alone is not enough; its value must be true.
        QTest::newRow("notImplemented false") << mapOf({{id, 3}, {"notImplemented", false}}) << bad;
        QTest::newRow("event list") << mapOf({{"channel", "c"}, {"event", QCborArray{1}}})
                                    << k(ChannelFrame::Kind::Event);
        QTest::newRow("event error") << mapOf({{"channel", "c"},
                                               {"eventError", failure("E", QCborValue(nullptr))}})
                                     << k(ChannelFrame::Kind::EventError);
        QTest::newRow("listen") << mapOf({{"listen", "c"}}) << k(ChannelFrame::Kind::Listen);
        QTest::newRow("cancel not text") << mapOf({{"cancel", 1}}) << bad;
        QTest::newRow("empty map") << QCborMap() << bad;
        // Built by hand because `mapOf` takes text keys only. Without the integer key this would
        // be a valid listen frame.
        QCborMap intKey;
        intKey.insert(1, 2);
        intKey.insert(QStringLiteral("listen"), QStringLiteral("c"));
        QTest::newRow("non-text key") << intKey << bad;
    }
    void framesFollowTheTable() {
        QFETCH(QCborMap, map);
        QFETCH(int, kind);
        const auto frame = ChannelFrame::fromMap(map);
        if (kind < 0) {
            QVERIFY(!frame);
            return;
        }
        QVERIFY(frame);
        QCOMPARE(int(frame->kind), kind);
        // What is read writes back to the same map (a missing message is written as null).
        const auto again = ChannelFrame::fromMap(frame->toMap());
        QVERIFY(again);
        // Compared with the first rewrite and not with `map`, because an error that came without a
        // message gains a null one when written and would no longer equal its input.
        QCOMPARE(again->toMap(), frame->toMap());
    }
};

QTEST_GUILESS_MAIN(TestFrameCodec)
#include "tst_frame_codec.moc"
