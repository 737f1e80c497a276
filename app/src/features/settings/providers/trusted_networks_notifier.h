#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class Connectivity;
class PreferenceStore;
class VpnService;

// The trusted Wi-Fi networks (`trustedNetworksProvider`): names in the order added, trimmed, not
// empty, no exact (case-sensitive) duplicates, kept in "trusted_networks" as a JSON array text
// rewritten whole on every change. A stored text that is not an array of texts reads as empty.
//
// The current network: detected when the screen opens (the machine is on Wi-Fi and the engine's
// "getCurrentSsid" names it); offered for one-tap adding unless the list already holds it. Names
// are compared trimmed, so a detected name with stray blanks is not offered twice.
class TrustedNetworksNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList networks READ networks NOTIFY changed)
    Q_PROPERTY(QString currentNetwork READ currentNetwork NOTIFY changed)
    Q_PROPERTY(bool offerCurrent READ offerCurrent NOTIFY changed)
public:
    TrustedNetworksNotifier(PreferenceStore &prefs, VpnService &vpn, Connectivity &connectivity,
                            QObject *parent = nullptr);
    ~TrustedNetworksNotifier() override;

    static std::unique_ptr<TrustedNetworksNotifier> provide(AppScope &scope);

    const QStringList &networks() const { return m_networks; }
    // The detected network's name as the engine gave it; empty when none.
    QString currentNetwork() const { return m_current.value_or(QString()); }
    bool offerCurrent() const;

    // Both complete when stored; PreferenceWriteError when not saved (the list keeps the change).
    QCoro::Task<> add(QString name);
    QCoro::Task<> remove(QString name);
    Q_INVOKABLE void addFromView(const QString &name);
    Q_INVOKABLE void removeFromView(const QString &name);

    // Forgets the last detection and asks again.
    QCoro::Task<> detectCurrentNetwork();
    Q_INVOKABLE void detectFromView();

    static QStringList decode(const std::optional<QString> &stored);
    static QString encode(const QStringList &names);

signals:
    void changed();

private:
    QCoro::Task<> persist();

    PreferenceStore &m_prefs;
    VpnService &m_vpn;
    Connectivity &m_connectivity;
    QStringList m_networks;
    std::optional<QString> m_current;
    quint64 m_detection = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
