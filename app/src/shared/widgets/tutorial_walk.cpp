/*
 * Steps through a tutorial and works out where each step's card goes. Advancing past the last
 * step, or skipping, sets the finishing flag and asks for the fade-out; the view reports its end
 * through fadedOut(), which completes the walk. Placement is a pure calculation, independent of
 * the walk's state.
 */
#include "shared/widgets/tutorial_walk.h"

QVariantMap TutorialStep::toVariant() const {
    return {{QStringLiteral("target"), target},
            {QStringLiteral("title"), title},
            {QStringLiteral("description"), description},
            {QStringLiteral("position"), int(position)}};
}

void TutorialWalk::setCount(int count) {
    if (count == m_count)
        return;
    m_count = count;
    emit changed();
}

QString TutorialWalk::counterText() const {
    // The index counts from 0, so index 0 of 5 reads "1/5".
    return QString::number(m_index + 1) + QLatin1Char('/') + QString::number(m_count);
}

TutorialCardPlacement TutorialWalk::place(const QRectF &target, const QSizeF &area,
                                          TutorialPosition::Value position) {
    TutorialCardPlacement out;
    const qreal lowest = kSideMargin;
    // In an area 400 wide this is 84; a target centred at 350 asks for 200 and is moved back to
    // 84.
    const qreal highest = area.width() - kCardWidth - kSideMargin;
    // Written out rather than std::clamp: the range is empty below 332 px, and then the left
    // margin must win.
    qreal left = target.center().x() - kCardWidth / 2;
    if (left > highest)
        left = highest;
    if (left < lowest)
        left = lowest;
    out.left = left;

    const qreal belowTop = target.bottom() + kGap;
    // With a target bottom of 500 in an area 640 high, the card would start at 526 and need room
    // to 646, so it goes above.
    out.above = position == TutorialPosition::Above || belowTop + kRoomHeight > area.height();
    out.edge = out.above ? target.top() - kGap : belowTop;
    return out;
}

QVariantMap TutorialWalk::placeCard(const QRectF &target, const QSizeF &area, int position) const {
    const TutorialCardPlacement p = place(target, area, TutorialPosition::Value(position));
    return {{QStringLiteral("left"), p.left},
            {QStringLiteral("above"), p.above},
            {QStringLiteral("edge"), p.edge}};
}

void TutorialWalk::advance() {
    if (m_finishing)
        return;
    // With a count of 0 or 1 this is false at once, so the first advance ends the walk.
    if (m_index < m_count - 1) {
        ++m_index;
        emit changed();
        return;
    }
    dismiss();
}

void TutorialWalk::skip() {
    if (!m_finishing)
        dismiss();
}

void TutorialWalk::dismiss() {
    // Set before the signals, so an advance or skip made from a handler already does nothing.
    m_finishing = true;
    emit changed();
    emit dismissing();
}

void TutorialWalk::fadedOut() {
    // Ignores a fade-out report that comes before dismissal, and a repeated one, so completed() is
    // emitted once.
    if (!m_finishing || m_completed)
        return;
    m_completed = true;
    emit completed();
}
