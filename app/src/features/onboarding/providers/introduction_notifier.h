#pragma once

#include "features/onboarding/providers/screen_visit.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>

class AppScope;
class PreferenceStore;

// The four-page introduction ("/onboarding"): the person's use-case choice, and finishing or
// skipping it, which records that it was seen and leads to the sign-in screen. It keeps its own
// two keys and never touches the post-sign-in onboarding state.
class IntroductionNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectedUseCase READ selectedUseCase NOTIFY changed)
    Q_PROPERTY(bool completing READ completing NOTIFY changed)
    Q_PROPERTY(QStringList useCases READ useCases CONSTANT)
public:
    using Navigate = std::function<void(const QString &path)>;

    static inline const QString kLogin = QStringLiteral("/login");

    IntroductionNotifier(PreferenceStore &prefs, Navigate navigate, QObject *parent = nullptr);

    static std::unique_ptr<IntroductionNotifier> provide(AppScope &scope);

    // The stored identifiers, in display order: "privacy", "streaming", "censorship", "all".
    static const QStringList &useCases();

    QString selectedUseCase() const { return m_selected; }
    bool completing() const { return m_completing; }

    // The screen was shown (a fresh page state: no choice, not completing) / went away.
    Q_INVOKABLE void open();
    Q_INVOKABLE void close();
    // Replaces the choice; anything but a known identifier is ignored.
    Q_INVOKABLE void chooseUseCase(const QString &id);
    // The main button on the last page. Without a choice it only asks for one (`needChoice`).
    Q_INVOKABLE void finish();
    Q_INVOKABLE void skip();

signals:
    void changed();
    // Nothing chosen yet: the screen shows a short message.
    void needChoice();

private:
    void setCompleting(bool completing);
    QCoro::Task<> runFinish(ScreenVisit::Token visit, QString useCase);
    QCoro::Task<> runSkip(ScreenVisit::Token visit);

    PreferenceStore &m_prefs;
    Navigate m_navigate;
    ScreenVisit m_visit;
    QString m_selected;
    bool m_completing = false;
};
