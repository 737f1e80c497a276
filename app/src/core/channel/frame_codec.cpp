/*
 * Puts a length header before each CBOR map and cuts a received byte stream back into maps.
 * append() collects bytes and next() consumes them from m_offset on. A violation goes through
 * fail(), which drops the buffer and leaves the reader broken until reset().
 */
#include "core/channel/frame_codec.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <QtEndian>

QByteArray FrameCodec::encode(const QCborMap &map) {
    const QByteArray body = map.toCborValue().toCbor();
    if (body.isEmpty() || quint64(body.size()) > kMaxFrameBytes)
        return {};
    QByteArray framed(kHeaderBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), framed.data());
    framed.append(body);
    return framed;
}

void FrameCodec::append(const QByteArray &bytes) {
    if (m_broken)
        return;
    // Drop what earlier frames used before growing the buffer, so it never holds more than about
    // one frame plus the newest read.
    if (m_offset > 0) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(bytes);
}

FrameCodec::Status FrameCodec::next(QCborMap &out) {
    if (m_broken)
        return Status::Broken;
    const qsizetype available = m_buffer.size() - m_offset;
    if (available < kHeaderBytes)
        return Status::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_offset);
    if (length == 0)
        return fail(QStringLiteral("empty frame"));
    // Judged from the header alone, so an oversized frame is refused without waiting for its body.
    if (length > m_maxFrameBytes)
        return fail(QStringLiteral("frame of %1 bytes exceeds the limit").arg(length));
    // m_offset has not moved, so the next call reads the same header again. With a length of 10,
    // 13 available bytes are one too few.
    if (available < kHeaderBytes + qsizetype(length))
        return Status::NeedMore;

    const QByteArray body = m_buffer.mid(m_offset + kHeaderBytes, length);
    m_offset += kHeaderBytes + length;

    QCborStreamReader reader(body);
    if (!reader.isMap())
        return fail(QStringLiteral("frame body is not a CBOR map"));
    const QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError)
        return fail(QStringLiteral("frame body is not valid CBOR: %1").arg(reader.lastError().toString()));
    // Decoding stops after the first map, so a body holding two leaves the offset short of its
    // size.
    if (reader.currentOffset() != body.size())
        return fail(QStringLiteral("bytes left over after the frame's map"));
    out = value.toMap();
    return Status::Frame;
}

void FrameCodec::reset() {
    m_buffer.clear();
    m_offset = 0;
    m_broken = false;
    m_error.clear();
}

FrameCodec::Status FrameCodec::fail(const QString &why) {
    m_broken = true;
    m_error = why;
    m_buffer.clear();
    m_offset = 0;
    return Status::Broken;
}
