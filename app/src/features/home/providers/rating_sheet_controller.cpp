/*
 * Takes a star choice and one submit, then after a short pause asks for the feedback form or opens
 * the store page. m_submitted blocks further input, while m_closed also stops the pending outcome.
 */
#include "features/home/providers/rating_sheet_controller.h"

#include "shared/services/haptics.h"
#include "shared/services/link_opener.h"

namespace {
// The lowest high rating: 3 leads to feedback, 4 to the store.
constexpr int kHighFrom = 4;
} // namespace

RatingSheetController::RatingSheetController(Clock &clock, Haptics &haptics, LinkOpener &links,
                                             QUrl storePage, QObject *parent)
    : QObject(parent), m_clock(clock), m_haptics(haptics), m_links(links), m_storePage(std::move(storePage)) {
}

RatingSheetController::~RatingSheetController() = default;

QString RatingSheetController::hintKey() const {
    if (m_rating == 0)
        return {};
    return m_rating >= kHighFrom ? QStringLiteral("ratingHighHint") : QStringLiteral("ratingLowHint");
}

QString RatingSheetController::buttonKey() const {
    if (m_rating == 0)
        return {};
    return m_rating >= kHighFrom ? QStringLiteral("ratingStoreButton")
                                 : QStringLiteral("ratingFeedbackButton");
}

void RatingSheetController::setRating(int stars) {
    if (m_submitted || m_closed || stars < 1 || stars > kStars)
        return;
    // Tapping the chosen star again still gives the haptic, but no change signal.
    m_haptics.play(Haptics::Selection);
    if (stars == m_rating)
        return;
    m_rating = stars;
    emit changed();
}

void RatingSheetController::submit() {
    if (m_rating == 0 || m_submitted || m_closed)
        return;
    m_haptics.play(Haptics::Medium);
    // Set before the pause starts, so a second press cannot schedule another outcome.
    m_submitted = true;
    emit changed();
    m_pause = m_clock.schedule(kSubmitPause, [this] { finishSubmit(); });
}

void RatingSheetController::sheetClosed() {
    m_closed = true;
    m_pause.reset();
}

void RatingSheetController::finishSubmit() {
    if (m_closed)
        return;
    if (m_rating < kHighFrom) {
        emit closeRequested();
        emit feedbackRequested();
        return;
    }
    // When the page cannot be opened, the sheet still closes.
    if (m_links.canOpen(m_storePage))
        m_links.open(m_storePage);
    // Checked again because the sheet may have been closed while the link was being opened.
    if (!m_closed)
        emit closeRequested();
}
