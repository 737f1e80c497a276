#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// One painted layer of the connect button, centred in its own square. Each repaints only when
// one of the inputs its kind reads changes, so the glows, the circle and the arc are painted once
// per look and QML fades, scales and turns them (the moving dots are ConnectButtonDots).
//
//   kind        reads                                                  square
//   Glow        color, diameter, spread, blur                          diameter + 2·(spread + blur)
//   Circle      color (shadow), gradientStart/End, borderColor/Width   diameter + 2·(2 + 24)
//   Arc         color                                                  the arc's box
class ConnectButtonLayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY inputsChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY inputsChanged)
    Q_PROPERTY(QColor gradientStart READ gradientStart WRITE setGradientStart NOTIFY inputsChanged)
    Q_PROPERTY(QColor gradientEnd READ gradientEnd WRITE setGradientEnd NOTIFY inputsChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY inputsChanged)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY inputsChanged)
    Q_PROPERTY(double diameter READ diameter WRITE setDiameter NOTIFY inputsChanged)
    Q_PROPERTY(double spread READ spread WRITE setSpread NOTIFY inputsChanged)
    Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY inputsChanged)
    Q_PROPERTY(int paints READ paints NOTIFY painted)

public:
    enum Kind { Glow, Circle, Arc };
    Q_ENUM(Kind)

    static constexpr double kCircleShadowSpread = 2;
    static constexpr double kCircleShadowBlur = 24;
    static constexpr double kCircleShadowAlpha = 0.3;

    explicit ConnectButtonLayer(QQuickItem *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QColor color() const { return m_color; }
    void setColor(const QColor &colour);
    QColor gradientStart() const { return m_gradientStart; }
    void setGradientStart(const QColor &colour);
    QColor gradientEnd() const { return m_gradientEnd; }
    void setGradientEnd(const QColor &colour);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &colour);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    double diameter() const { return m_diameter; }
    void setDiameter(double diameter);
    double spread() const { return m_spread; }
    void setSpread(double spread);
    double blur() const { return m_blur; }
    void setBlur(double blur);
    // How many times it painted: a layer that should hold still must not count up.
    int paints() const { return m_paints; }

    void paint(QPainter *painter) override;

signals:
    void inputsChanged();
    void painted();

private:
    template <typename T> void set(T &field, const T &value, bool repaints);

    Kind m_kind = Glow;
    QColor m_color;
    QColor m_gradientStart;
    QColor m_gradientEnd;
    QColor m_borderColor;
    double m_borderWidth = 1.5;
    double m_diameter = 0;
    double m_spread = 0;
    double m_blur = 0;
    int m_paints = 0;
};
