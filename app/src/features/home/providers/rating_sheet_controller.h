#pragma once

#include "core/async/clock.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class Haptics;
class LinkOpener;

// The rating sheet's state: the stars chosen (0 = none yet), then one submit. After submitting the
// stars no longer react; 400 ms later a low rating (1–3) closes the sheet and asks for the support
// form, a high one (4–5) opens the store page when the desktop can, then closes the sheet. A sheet
// closed meanwhile does neither.
//
//   rating 0 --setRating(i)--> rating i --submit()--> submitted --400 ms--> closeRequested
class RatingSheetController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int rating READ rating NOTIFY changed)
    Q_PROPERTY(bool submitted READ submitted NOTIFY changed)
    // "" while no star is chosen, else "ratingLowHint" or "ratingHighHint".
    Q_PROPERTY(QString hintKey READ hintKey NOTIFY changed)
    // "ratingFeedbackButton" or "ratingStoreButton" ("" while no star is chosen).
    Q_PROPERTY(QString buttonKey READ buttonKey NOTIFY changed)

public:
    static constexpr int kStars = 5;
    static constexpr Clock::ms kSubmitPause{400};

    explicit RatingSheetController(QObject *parent = nullptr); // wired in app_wiring.cpp
    RatingSheetController(Clock &clock, Haptics &haptics, LinkOpener &links, QUrl storePage,
                          QObject *parent = nullptr);
    ~RatingSheetController() override;

    int rating() const { return m_rating; }
    bool submitted() const { return m_submitted; }
    QString hintKey() const;
    QString buttonKey() const;

    Q_INVOKABLE void setRating(int stars);
    Q_INVOKABLE void submit();
    // The sheet has closed (any way): nothing more happens.
    Q_INVOKABLE void sheetClosed();

signals:
    void changed();
    void closeRequested();
    // After closeRequested: the person's low rating goes to the support form.
    void feedbackRequested();

private:
    void finishSubmit();

    Clock &m_clock;
    Haptics &m_haptics;
    LinkOpener &m_links;
    QUrl m_storePage;
    int m_rating = 0;
    bool m_submitted = false;
    bool m_closed = false;
    std::unique_ptr<ClockTimer> m_pause;
};
