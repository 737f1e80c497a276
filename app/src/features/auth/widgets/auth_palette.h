#pragma once

#include <QColor>
#include <QObject>

// The fixed dark palette of the sign-in family (welcome, sign-in, sign-up, recovery, quick
// sign-up). It is the same in every theme on purpose, so it does not follow the app palette.
class AuthPalette : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentEnd READ accentEnd CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor errorText READ errorText CONSTANT)
    Q_PROPERTY(QColor googleBlue READ googleBlue CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor backgroundMid READ backgroundMid CONSTANT)
    Q_PROPERTY(QColor field READ field CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)
    Q_PROPERTY(QColor card READ card CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)

public:
    static constexpr QRgb kAccent = 0xFF6C63FF;
    static constexpr QRgb kAccentEnd = 0xFF8B63FF;
    static constexpr QRgb kError = 0xFFFF5252;
    static constexpr QRgb kErrorText = 0xFFFF8A80; // the lighter red of the error box's text
    static constexpr QRgb kGoogleBlue = 0xFF4285F4;
    static constexpr QRgb kBackground = 0xFF121218;
    static constexpr QRgb kBackgroundMid = 0xFF161620;
    static constexpr QRgb kField = 0xFF242436;
    static constexpr QRgb kBorder = 0xFF454560;
    static constexpr QRgb kSecondaryText = 0xFF8888AA;
    static constexpr QRgb kCard = 0xCC1C1C2A; // the form card over the background
    static constexpr QRgb kSuccess = 0xFF22C55E;

    using QObject::QObject;

    static QColor accent() { return QColor::fromRgba(kAccent); }
    static QColor accentEnd() { return QColor::fromRgba(kAccentEnd); }
    static QColor error() { return QColor::fromRgba(kError); }
    static QColor errorText() { return QColor::fromRgba(kErrorText); }
    static QColor googleBlue() { return QColor::fromRgba(kGoogleBlue); }
    static QColor background() { return QColor::fromRgba(kBackground); }
    static QColor backgroundMid() { return QColor::fromRgba(kBackgroundMid); }
    static QColor field() { return QColor::fromRgba(kField); }
    static QColor border() { return QColor::fromRgba(kBorder); }
    static QColor secondaryText() { return QColor::fromRgba(kSecondaryText); }
    static QColor card() { return QColor::fromRgba(kCard); }
    static QColor success() { return QColor::fromRgba(kSuccess); }
};
