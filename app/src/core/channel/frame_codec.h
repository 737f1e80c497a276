#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QString>

#include <algorithm>

// Byte framing of the engine socket (and of the app's own deep-link socket).
//
// | offset   | size | content                                                      |
// |----------|------|--------------------------------------------------------------|
// | 0        | 4    | N: unsigned 32-bit, big-endian; 1 <= N <= 1,048,576          |
// | 4        | N    | exactly one CBOR map, with no byte left over after it        |
//
// A length outside that range, a body that is not one whole CBOR map, or bytes after the map
// break the framing: the reader reports Broken and the connection must be closed, since there
// is no way to find the next frame boundary again. What the map must hold is ChannelFrame's job.
class FrameCodec {
public:
    static constexpr quint32 kMaxFrameBytes = 1024 * 1024;
    static constexpr int kHeaderBytes = 4;

    enum class Status { Frame, NeedMore, Broken };

    // A reader that also refuses frames longer than `maxFrameBytes` (at most kMaxFrameBytes); a
    // peer with less to say than the engine gets a smaller limit.
    explicit FrameCodec(quint32 maxFrameBytes = kMaxFrameBytes)
        : m_maxFrameBytes(std::min(maxFrameBytes, kMaxFrameBytes)) {}

    // The framed bytes of one map; empty when its body would be larger than kMaxFrameBytes.
    static QByteArray encode(const QCborMap &map);

    // Feeds received bytes; then call next() until it stops returning Frame.
    void append(const QByteArray &bytes);
    // Takes the next whole frame off the buffer. Broken is final until reset().
    Status next(QCborMap &out);
    // Bytes of an unfinished frame are waiting (at end of stream they mean a truncated frame).
    bool hasPartialFrame() const { return m_buffer.size() > m_offset; }
    // Why the stream broke, for the log (never contains frame content).
    const QString &error() const { return m_error; }
    void reset();

private:
    Status fail(const QString &why);

    quint32 m_maxFrameBytes;
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    bool m_broken = false;
    QString m_error;
};
