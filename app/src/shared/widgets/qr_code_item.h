#pragma once

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

// A QR code drawn from its text (libqrencode, error correction L, the smallest version that
// holds the text): dark modules on white, a quiet margin around, no gaps between modules. The
// text stays inside this item: it never becomes an image address, which QML prints in warnings.
//
// QML: QrCode { text: "otpauth://..."; width: 220; height: 220 }
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(QrCode)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int margin READ margin WRITE setMargin NOTIFY marginChanged)
    Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged)

public:
    explicit QrCodeItem(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    int margin() const { return m_margin; }
    void setMargin(int margin);
    // Modules on one side; 0 when there is nothing to draw.
    int moduleCount() const { return m_size; }
    // Whether the module at (x, y) is dark.
    bool isDark(int x, int y) const { return m_modules[size_t(y) * size_t(m_size) + size_t(x)]; }

    void paint(QPainter *painter) override;

    // The modules of a text, row by row; empty (size 0) when it cannot be encoded.
    static std::vector<bool> encode(const QString &text, int *size);

signals:
    void textChanged();
    void marginChanged();

private:
    QString m_text;
    int m_margin = 10;
    int m_size = 0;
    std::vector<bool> m_modules;
};
