#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The home background's radial tint at full strength (the item's opacity sets how faint it is).
// It repaints only when the state or its size changes, never on a clock's tick.
class BackgroundTint : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        int connectionState READ connectionState WRITE setConnectionState NOTIFY connectionStateChanged)
    Q_PROPERTY(int paints READ paints NOTIFY painted)

public:
    explicit BackgroundTint(QQuickItem *parent = nullptr);

    int connectionState() const { return m_state; }
    void setConnectionState(int state);
    int paints() const { return m_paints; }

    void paint(QPainter *painter) override;

signals:
    void connectionStateChanged();
    void painted();

private:
    int m_state = 0;
    int m_paints = 0;
};
