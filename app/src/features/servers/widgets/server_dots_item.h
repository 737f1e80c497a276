#pragma once

#include "features/servers/models/country_group_model.h"

#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The still layer of the full-screen server map: the connection line, one glowing dot per placed
// country with its label plate, and the person's own marker. It repaints only when what it shows
// changes (the servers, the connection, the open country, the theme or its size); the moving
// parts (pulses, the dot running along the line) are small items placed through linePointAt()
// and positionOf(), so an animation never repaints the whole map.
class ServerDotsItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CountryGroupModel *groups READ groups WRITE setGroups NOTIFY groupsChanged)
    // Upper- or lower-case code of the connection's selected server; empty when there is none.
    Q_PROPERTY(QString selectedCode READ selectedCode WRITE setSelectedCode NOTIFY shownChanged)
    Q_PROPERTY(bool connected READ connected WRITE setConnected NOTIFY shownChanged)
    // The country whose panel is open; empty when none.
    Q_PROPERTY(QString openCode READ openCode WRITE setOpenCode NOTIFY shownChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY shownChanged)
    // The person's own country (the real address's), placed when the table has it; empty: unknown,
    // then there is no own marker and no line.
    Q_PROPERTY(QString originCode READ originCode WRITE setOriginCode NOTIFY shownChanged)
    Q_PROPERTY(bool hasOrigin READ hasOrigin NOTIFY shownChanged)
    Q_PROPERTY(QPointF originPoint READ originPoint NOTIFY shownChanged)
    Q_PROPERTY(bool hasLine READ hasLine NOTIFY shownChanged)
    Q_PROPERTY(int revision READ revision NOTIFY shownChanged)

public:
    explicit ServerDotsItem(QQuickItem *parent = nullptr);

    CountryGroupModel *groups() const { return m_groups; }
    void setGroups(CountryGroupModel *groups);
    QString selectedCode() const { return m_selected; }
    void setSelectedCode(const QString &code);
    bool connected() const { return m_connected; }
    void setConnected(bool on);
    QString openCode() const { return m_open; }
    void setOpenCode(const QString &code);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QString originCode() const { return m_origin; }
    void setOriginCode(const QString &code);
    bool hasOrigin() const;
    QPointF originPoint() const;
    bool hasLine() const { return !m_line.isEmpty(); }
    int revision() const { return m_revision; }

    // Where a country's dot stands in the item; (-1, -1) when it has no place.
    Q_INVOKABLE QPointF positionOf(const QString &code) const;
    // The radius of a country's dot as drawn now (0 when it has no dot).
    Q_INVOKABLE double radiusOf(const QString &code) const;
    // The point at `progress` (0 to 1) of the line's length; (-1, -1) when there is no line or
    // it has no length.
    Q_INVOKABLE QPointF linePointAt(double progress) const;
    // The open country after a touch-down at `point`: the hit country, or none when the same
    // country or empty ground was hit.
    Q_INVOKABLE QString tapAt(QPointF point) const;

    const QPainterPath &linePath() const { return m_line; }
    void paint(QPainter *painter) override;

signals:
    void groupsChanged();
    void shownChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void rebuild();
    void drawDot(QPainter *p, const CountryGroup &group);
    void drawLabel(QPainter *p, const CountryGroup &group, QPointF at, double radius, bool emphasised);
    void drawYouMarker(QPainter *p, QPointF at);

    QPointer<CountryGroupModel> m_groups;
    QString m_selected;
    bool m_connected = false;
    QString m_open;
    bool m_dark = true;
    QString m_origin;
    QPainterPath m_line;
    int m_revision = 0;
};
