#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

class ConnectButtonDot;

// The connect button's small moving dots, centred in this item's square: the 24-dot ring while
// connecting, the 12 particles while connected (ConnectButtonLook's geometry). Each dot is a tiny
// item of its own that a frame moves, resizes and fades, so a frame draws again only the few
// pixels around each dot; one painted layer the size of the button would be drawn whole, over
// the glows beneath it, 25 times a second.
class ConnectButtonDots : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY inputsChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY inputsChanged)
    Q_PROPERTY(double pulse READ pulse WRITE setPulse NOTIFY inputsChanged)
    Q_PROPERTY(int paints READ paints NOTIFY painted)

public:
    enum Kind { DotRing, Particles };
    Q_ENUM(Kind)

    explicit ConnectButtonDots(QQuickItem *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    double pulse() const { return m_pulse; }
    void setPulse(double pulse);
    // How many times the dots were placed: dots that should hold still must not count up.
    int paints() const { return m_paints; }

signals:
    void inputsChanged();
    void painted();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void place();

    Kind m_kind = DotRing;
    double m_progress = 0;
    double m_pulse = 1;
    int m_paints = 0;
    std::vector<ConnectButtonDot *> m_dots;
};
