#pragma once

#include <QDBusVariant>
#include <QObject>

#include <memory>

class AppScope;

// The desktop's colour-scheme preference. Qt 6.4 has no API for it, so it is read from the
// desktop portal (org.freedesktop.portal.Settings, "org.freedesktop.appearance" /
// "color-scheme": 1 = prefer dark, 2 = prefer light, anything else = no preference) and followed
// through its SettingChanged signal. With no portal the answer stays "no preference".
class SystemColorScheme : public QObject {
    Q_OBJECT
public:
    enum class Scheme { NoPreference, Dark, Light };

    explicit SystemColorScheme(QObject *parent = nullptr);

    static std::unique_ptr<SystemColorScheme> provide(AppScope &scope);

    Scheme scheme() const { return m_scheme; }
    // Asks the portal once and subscribes to its changes; answers arrive asynchronously.
    void start();
    // Also used by tests to play the desktop.
    void setScheme(Scheme scheme);
    static Scheme fromPortalValue(uint value);

signals:
    void changed();

private slots:
    void onSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value);

private:
    Scheme m_scheme = Scheme::NoPreference;
};
