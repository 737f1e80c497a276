#pragma once

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Where a coach mark's card goes relative to its target.
// (A namespace, not a gadget: QML takes an upper-case gadget for a value type and refuses the name.)
namespace TutorialPosition {
Q_NAMESPACE
QML_ELEMENT
enum Value { Above, Below };
Q_ENUM_NS(Value)
} // namespace TutorialPosition

// One coach mark: the key of the view it points at, its texts and where its card goes.
struct TutorialStep {
    QString target;
    QString title;
    QString description;
    TutorialPosition::Value position = TutorialPosition::Below;

    QVariantMap toVariant() const;
};

// Where the card of a step sits in the area the overlay covers: its left edge, and either its top
// edge (below the target) or its bottom edge (above it).
struct TutorialCardPlacement {
    qreal left = 0;
    bool above = false;
    qreal edge = 0; // the card's top when below, its bottom when above
};

// The coach marks' walk: which step shows, going on, skipping, and the one completion after the
// fade-out. Taps during the fade-out change nothing.
//
//   step 1 of n --advance--> … --advance on the last, or skip--> finishing --fadedOut--> completed
class TutorialWalk : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(bool isLast READ isLast NOTIFY changed)
    Q_PROPERTY(QString counterText READ counterText NOTIFY changed)
    Q_PROPERTY(bool finishing READ finishing NOTIFY changed)

public:
    static constexpr qreal kCardWidth = 300;
    static constexpr qreal kSideMargin = 16;
    static constexpr qreal kGap = 26;
    // The card's height as the room test takes it.
    static constexpr qreal kRoomHeight = 120;

    using QObject::QObject;

    int count() const { return m_count; }
    void setCount(int count);
    int index() const { return m_index; }
    bool isLast() const { return m_index >= m_count - 1; }
    QString counterText() const;
    bool finishing() const { return m_finishing; }

    // Centred on the target, kept 16 px inside the area; where the area is too narrow for that
    // range, the left margin wins. A card below that would run past the area's bottom goes above.
    static TutorialCardPlacement place(const QRectF &target, const QSizeF &area,
                                       TutorialPosition::Value position);
    // QML: {left, above, edge}.
    Q_INVOKABLE QVariantMap placeCard(const QRectF &target, const QSizeF &area, int position) const;

    Q_INVOKABLE void advance();
    Q_INVOKABLE void skip();
    // The fade-out has ended.
    Q_INVOKABLE void fadedOut();

signals:
    void changed();
    // Start the fade-out now.
    void dismissing();
    // Once per walk, after the fade-out.
    void completed();

private:
    void dismiss();

    int m_count = 0;
    int m_index = 0;
    bool m_finishing = false;
    bool m_completed = false;
};
