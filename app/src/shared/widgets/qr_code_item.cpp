/*
 * Turns a text into a square grid of dark and light modules once per text change, then paints from
 * that stored grid. m_modules and m_size are always replaced together, and a size of 0 means only
 * the white background is drawn.
 */
#include "shared/widgets/qr_code_item.h"

#include <QPainter>

#include <qrencode.h>

namespace {
const QColor kModule(0x24, 0x24, 0x36);
} // namespace

QrCodeItem::QrCodeItem(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
}

std::vector<bool> QrCodeItem::encode(const QString &text, int *size) {
    *size = 0;
    if (text.isEmpty())
        return {};
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the size. The text is passed as a NUL-terminated UTF-8
    // string.
    QRcode *code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_L);
    if (!code)
        return {};
    const int width = code->width;
    std::vector<bool> modules(size_t(width) * size_t(width));
    for (size_t i = 0; i < modules.size(); ++i)
        modules[i] = (code->data[i] & 1) != 0;
    // The library allocated the code, so it is released here, after the modules are copied out.
    QRcode_free(code);
    *size = width;
    return modules;
}

void QrCodeItem::setText(const QString &text) {
    if (text == m_text)
        return;
    m_text = text;
    // Done before textChanged, which also announces moduleCount, so listeners read the new size.
    m_modules = encode(m_text, &m_size);
    emit textChanged();
    update();
}

void QrCodeItem::setMargin(int margin) {
    if (margin == m_margin)
        return;
    m_margin = margin;
    emit marginChanged();
    update();
}

void QrCodeItem::paint(QPainter *painter) {
    const QRectF area(0, 0, width(), height());
    painter->fillRect(area, Qt::white);
    if (m_size == 0)
        return;
    const double side = std::min(area.width(), area.height()) - 2.0 * m_margin;
    if (side <= 0)
        return;
    // A 220 by 220 item with margin 10 leaves a side of 200; with 25 modules each is 8 wide, and
    // column 3 runs from 34 to 42.
    const double module = side / m_size;
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Each module's edges are computed from the grid, not from the previous module, so that
    // neighbours meet exactly: no hairline gaps between them.
    auto edge = [&](int i) { return m_margin + i * module; };
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (!isDark(x, y))
                continue;
            painter->fillRect(QRectF(QPointF(edge(x), edge(y)), QPointF(edge(x + 1), edge(y + 1))), kModule);
        }
    }
}
