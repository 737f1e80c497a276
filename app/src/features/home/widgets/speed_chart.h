#pragma once

#include "features/home/widgets/frame_beat.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QQuickPaintedItem>
#include <QStaticText>
#include <QtQml/qqmlregistration.h>

class WindowSight;

// The statistics card's live chart: the newest 30 download and upload samples as two smoothed
// curves over gradient areas, left and bottom axis labels, a dot on the newest points and, where
// `touchX` points, a dashed crosshair with a tooltip. New data morph the curves over 250 ms in
// kMorphSteps frames while a person can see the chart: with a sample every 500 ms, each frame
// repaints the whole chart, and a few steps of a short move read as the same motion as 25 a
// second. The steps come on the shared FrameBeat grid at twice the connected button's frame
// interval, so they land on frames the button draws anyway; each beat moves the curves one step.
// Unseen, the chart paints nothing and catches up once it is seen again. The geometry is
// SpeedChartModel's.
class SpeedChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Series as StatsState gives them (a list of numbers) or as a plain JS array.
    Q_PROPERTY(QVariant download READ downloadValue WRITE setDownloadValue NOTIFY dataChanged)
    Q_PROPERTY(QVariant upload READ uploadValue WRITE setUploadValue NOTIFY dataChanged)
    Q_PROPERTY(QColor labelColor MEMBER m_labelColor WRITE setLabelColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor cardColor MEMBER m_cardColor WRITE setCardColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceColor MEMBER m_surfaceColor WRITE setSurfaceColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor borderColor MEMBER m_borderColor WRITE setBorderColor NOTIFY colorsChanged)
    Q_PROPERTY(double touchX READ touchX WRITE setTouchX NOTIFY touchChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(int sampleCount READ sampleCount NOTIFY dataChanged)
    Q_PROPERTY(double maxY READ maxY NOTIFY dataChanged)
    Q_PROPERTY(QStringList tooltipLines READ tooltipLines NOTIFY touchChanged)
    Q_PROPERTY(bool morphing READ morphing NOTIFY morphingChanged)
    Q_PROPERTY(int paints READ paints NOTIFY painted)

public:
    static constexpr int kMorphLength = 250; // ms
    static constexpr int kMorphSteps = 2;
    static constexpr int kStepLength = (kMorphLength + kMorphSteps - 1) / kMorphSteps; // ms
    static constexpr int kFrameInterval = 132;                                         // ms
    static constexpr double kLeftStrip = 32;                                           // px
    static constexpr double kBottomStrip = 18;                                         // px
    static inline const QColor kDownload = QColor::fromRgba(0xFF3B82F6);
    static inline const QColor kUpload = QColor::fromRgba(0xFF8B5CF6);

    explicit SpeedChart(QQuickItem *parent = nullptr);

    QList<qreal> download() const { return m_download; }
    void setDownload(const QList<qreal> &series);
    QList<qreal> upload() const { return m_upload; }
    void setUpload(const QList<qreal> &series);
    QVariant downloadValue() const { return QVariant::fromValue(m_download); }
    void setDownloadValue(const QVariant &series);
    QVariant uploadValue() const { return QVariant::fromValue(m_upload); }
    void setUploadValue(const QVariant &series);
    void setLabelColor(const QColor &colour);
    void setCardColor(const QColor &colour);
    void setSurfaceColor(const QColor &colour);
    void setBorderColor(const QColor &colour);
    double touchX() const { return m_touchX; }
    void setTouchX(double x);
    bool active() const;
    void setActive(bool active);

    int sampleCount() const;
    double maxY() const;
    // What the tooltip lists for the touched position: "Desc: 12.3 Mbps", "Sub: 1.2 Mbps".
    QStringList tooltipLines() const;
    bool morphing() const { return m_morph < 1; }
    int paints() const { return m_paints; }

    Q_INVOKABLE void advance(int ms);

    void paint(QPainter *painter) override;

signals:
    void dataChanged();
    void colorsChanged();
    void touchChanged();
    void activeChanged();
    void morphingChanged();
    void painted();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    struct Touched {
        int index = -1;
        bool download = true;
        QPointF point;
        double value = 0;
    };
    void dataArrived();
    void updateTimer();
    void seenChanged();
    // Repaints now while seen; otherwise once the chart is seen again.
    void repaint();
    QRectF plot() const;
    // The curves as shown now (mid-morph values), windowed.
    QList<double> shownSeries(bool download) const;
    double shownMaxY() const;
    QList<QPointF> pixelPoints(const QList<double> &values, double maxY) const;
    QList<Touched> touched() const;
    // An axis label laid out once and kept: the labels are the same few texts paint after paint.
    const QStaticText &label(const QString &text);

    QList<qreal> m_download;
    QList<qreal> m_upload;
    // The morph runs from these shown values to the windowed inputs.
    QList<double> m_fromDownload;
    QList<double> m_fromUpload;
    double m_fromMaxY = 5;
    double m_morph = 1;
    bool m_stale = false;
    QColor m_labelColor = QColor::fromRgba(0xFF9CA3AF);
    QColor m_cardColor = QColor::fromRgba(0xFF1E1E2E);
    QColor m_surfaceColor = QColor::fromRgba(0xFF1A1A2E);
    QColor m_borderColor = QColor::fromRgba(0xFF2E2E3E);
    double m_touchX = -1;
    int m_paints = 0;
    QHash<QString, QStaticText> m_labels;
    WindowSight *m_sight;
    FrameBeat m_beat;
};
