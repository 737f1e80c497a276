#pragma once

#include <QColor>

// The palette roles by brightness: each role has a dark and a light colour. The AMOLED theme is
// dark, so it gets the dark values (its page is black, but `background` stays 0xFF121218).
class QorColors {
public:
    static QColor background(bool dark) { return pick(dark, 0xFF121218, 0xFFF4F4F8); }
    static QColor surface(bool dark) { return pick(dark, 0xFF1A1A24, 0xFFFFFFFF); }
    static QColor card(bool dark) { return pick(dark, 0xFF242436, 0xFFFFFFFF); }
    static QColor border(bool dark) { return pick(dark, 0xFF454560, 0xFFE0E0EB); }
    static QColor glassBorder(bool dark) { return pick(dark, 0xFF454560, 0xFFE5E7EB); }
    static QColor input(bool dark) { return pick(dark, 0xFF242436, 0xFFF0F0F5); }
    static QColor textPrimary(bool dark) { return pick(dark, 0xFFFFFFFF, 0xFF0D0D1A); }
    static QColor textSecondary(bool dark) { return pick(dark, 0xFFAAAAAC, 0xFF6B6B80); }
    // The light value is ...AB on purpose, not ...AC.
    static QColor textDisabled(bool dark) { return pick(dark, 0xFF606070, 0xFFAAAAAB); }

private:
    static QColor pick(bool dark, QRgb darkValue, QRgb lightValue) {
        return QColor::fromRgba(dark ? darkValue : lightValue);
    }
};
