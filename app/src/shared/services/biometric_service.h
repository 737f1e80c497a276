#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>

class AppScope;
class LocalAuthenticator;
class PreferenceStore;
class QJSEngine;
class QQmlEngine;

namespace BiometricDisplay {
Q_NAMESPACE
QML_NAMED_ELEMENT(BiometricDisplayType)
// The kind of biometric the settings name: face before fingerprint before iris.
enum class Type { Face, Fingerprint, Iris, Unknown };
Q_ENUM_NS(Type)
} // namespace BiometricDisplay
using BiometricDisplayType = BiometricDisplay::Type;

// The app lock's biometric check over the platform's local authentication, and the lock switch
// ("biometric_lock_enabled", off when absent). Platform errors never escape: they read as false or
// as nothing enrolled. A store that cannot save fails setEnabled with PreferenceWriteError.
//
// For the screens it also holds the last answers of refresh() (`available`, `enabled`,
// `displayType`) and runs setEnabled without being awaited (`setEnabledFromView`).
class BiometricService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(BiometricDisplay::Type displayType READ displayType NOTIFY changed)
public:
    static inline const QString kEnableReason =
        QStringLiteral("Confirma tu identidad para activar el bloqueo");

    BiometricService(LocalAuthenticator &platform, PreferenceStore &prefs, QObject *parent = nullptr);
    ~BiometricService() override;

    static std::unique_ptr<BiometricService> provide(AppScope &scope);

    // True when the person authenticated; a platform error or a cancel gives false.
    QCoro::Task<bool> authenticate(QString reason);
    bool isEnabled() const;
    // Turning on needs the device to be able and a successful prompt; false stores nothing.
    // Turning off stores at once, without a prompt. True when stored.
    QCoro::Task<bool> setEnabled(bool enabled);
    // Both platform checks, in order: biometrics can be checked, the device is supported.
    QCoro::Task<bool> isAvailable();
    QCoro::Task<BiometricDisplayType> getDisplayType();

    bool available() const { return m_available; }
    bool enabled() const { return m_enabled; }
    BiometricDisplayType displayType() const { return m_displayType; }

    // Asks the platform for availability, the switch and the display type, then publishes all three
    // at once.
    Q_INVOKABLE void refresh();
    // setEnabled without waiting; the switch moves only when it answers true (enableFinished).
    Q_INVOKABLE void setEnabledFromView(bool enabled);

signals:
    void changed();
    void enableFinished(bool requested, bool stored);

private:
    QCoro::Task<> load();
    QCoro::Task<> enableFromView(bool enabled);

    LocalAuthenticator &m_platform;
    PreferenceStore &m_prefs;
    bool m_available = false;
    bool m_enabled = false;
    BiometricDisplayType m_displayType = BiometricDisplayType::Unknown;
};
