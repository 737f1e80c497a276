#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

class AppScope;
class PreferenceStore;
class QQmlEngine;
class QJSEngine;

// The interface language (`localeProvider`): its state is a language code. When created it takes
// the stored "app_language" text ("es" when absent) and makes it the text table's current
// language. QML binds to `language`, so every text re-reads when it changes.
class LocaleNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(bool rtl READ rtl NOTIFY changed)
    Q_PROPERTY(Qt::LayoutDirection textDirection READ textDirection NOTIFY changed)
public:
    explicit LocaleNotifier(PreferenceStore &prefs, QObject *parent = nullptr);

    static std::unique_ptr<LocaleNotifier> provide(AppScope &scope);

    QString language() const { return m_language; }
    bool rtl() const;
    Qt::LayoutDirection textDirection() const;

    // Makes `code` the current language at once, then stores it; the code is not validated.
    // Completes with the store's answer (false when the write failed; the language stays).
    QCoro::Task<bool> setLocale(QString code);
    Q_INVOKABLE void setLocaleFromView(const QString &code);

signals:
    void changed();

private:
    void apply(const QString &code);

    PreferenceStore &m_prefs;
    QString m_language;
};
