#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <QCoroTask>

#include <memory>

class AppScope;
class PreferenceStore;
class QQmlEngine;
class QJSEngine;

// The chosen theme (`themeModeProvider`): a text, normally "light", "dark", "amoled" or
// "system", stored under "theme_mode" ("dark" when absent). The root maps any other text to dark.
class ThemeModeNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
public:
    // The toolkit-style modes; a text is the other way to choose (that is how "amoled" is set).
    enum class Mode { System, Light, Dark };
    Q_ENUM(Mode)

    explicit ThemeModeNotifier(PreferenceStore &prefs, QObject *parent = nullptr);

    static std::unique_ptr<ThemeModeNotifier> provide(AppScope &scope);

    QString mode() const { return m_mode; }

    // A Mode gives "system", "light" or "dark"; a text is kept unchanged; anything else gives
    // "dark". The state changes at once, then the value is stored (false when the write failed).
    QCoro::Task<bool> setTheme(QVariant value);
    static QString modeText(const QVariant &value);

    Q_INVOKABLE void choose(const QString &mode);

signals:
    void changed();

private:
    PreferenceStore &m_prefs;
    QString m_mode;
};
