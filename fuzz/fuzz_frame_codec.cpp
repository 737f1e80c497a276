// The engine socket's framing (4-byte big-endian length, then one CBOR map) and the frame reader
// on top of it. The first input byte picks how the stream is cut into reads; the rest is the
// stream. Rules checked beyond "no crash":
// - cutting the stream into reads of any size gives the same frames and the same end state;
// - a broken stream stays broken (with a reason) until reset, and works again after it;
// - every frame re-encodes and decodes to the same map; a frame the reader accepts writes back
//   as a map the reader accepts again, unchanged.
#include "fuzz_support.h"

#include "core/channel/channel_frame.h"
#include "core/channel/frame_codec.h"

#include <QCborValue>

#include <vector>

namespace {

struct Outcome {
    std::vector<QByteArray> frames; // each map's CBOR bytes
    FrameCodec::Status last = FrameCodec::Status::NeedMore;
    bool partial = false;
};

Outcome decode(const QByteArray &stream, qsizetype chunk) {
    Outcome outcome;
    FrameCodec codec;
    for (qsizetype at = 0; at < stream.size(); at += chunk) {
        codec.append(stream.mid(at, chunk));
        QCborMap map;
        for (;;) {
            outcome.last = codec.next(map);
            if (outcome.last != FrameCodec::Status::Frame)
                break;
            outcome.frames.push_back(map.toCborValue().toCbor());
        }
        if (outcome.last == FrameCodec::Status::Broken) {
            FUZZ_CHECK(!codec.error().isEmpty());
            codec.append(QByteArray(8, '\0'));
            FUZZ_CHECK(codec.next(map) == FrameCodec::Status::Broken);
            break;
        }
    }
    outcome.partial = outcome.last != FrameCodec::Status::Broken && codec.hasPartialFrame();
    // After a reset the codec reads a well-formed frame again.
    codec.reset();
    codec.append(FrameCodec::encode(ChannelFrame::listen(QStringLiteral("x")).toMap()));
    QCborMap map;
    FUZZ_CHECK(codec.next(map) == FrameCodec::Status::Frame);
    return outcome;
}

void checkFrame(const QByteArray &cbor) {
    const QCborMap map = QCborValue::fromCbor(cbor).toMap();
    const QByteArray framed = FrameCodec::encode(map);
    if (!framed.isEmpty()) {
        FrameCodec codec;
        codec.append(framed);
        QCborMap again;
        FUZZ_CHECK(codec.next(again) == FrameCodec::Status::Frame);
        FUZZ_CHECK(again.toCborValue().toCbor() == cbor);
    }
    const std::optional<ChannelFrame> frame = ChannelFrame::fromMap(map);
    if (!frame)
        return;
    const QCborMap written = frame->toMap();
    const std::optional<ChannelFrame> reread = ChannelFrame::fromMap(written);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(reread->kind == frame->kind);
    FUZZ_CHECK(reread->toMap().toCborValue().toCbor() == written.toCborValue().toCbor());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Fuzz::quietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const qsizetype chunk = qsizetype(data[0] % 16) + 1;
    const QByteArray stream = Fuzz::bytes(data + 1, size - 1);
    if (stream.isEmpty())
        return 0;

    const Outcome whole = decode(stream, stream.size());
    const Outcome cut = decode(stream, chunk);
    FUZZ_CHECK(whole.frames == cut.frames);
    FUZZ_CHECK(whole.last == cut.last);
    FUZZ_CHECK(whole.partial == cut.partial);
    for (const QByteArray &frame : whole.frames)
        checkFrame(frame);
    return 0;
}
