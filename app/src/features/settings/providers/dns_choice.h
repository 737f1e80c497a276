#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class AppScope;
class SettingsNotifier;

// The DNS screen's options and rules. The choice itself is stored and sent by SettingsNotifier.
//
// | id           | label          | address        |
// |--------------|----------------|----------------|
// | "qorvane"    | "Qorvane DNS"  | "10.0.0.1"     |
// | "cloudflare" | "Cloudflare"   | "1.1.1.1"      |
// | "google"     | "Google"       | "8.8.8.8"      |
// | "quad9"      | "Quad9"        | "9.9.9.9"      |
// | "adguard"    | "AdGuard DNS"  | "94.140.14.14" |
// | "custom"     | "Custom"       | typed          |
class DnsChoice : public QObject {
    Q_OBJECT
public:
    static inline const QString kQorvaneLabel = QStringLiteral("Qorvane DNS");

    explicit DnsChoice(SettingsNotifier &settings, QObject *parent = nullptr);

    static std::unique_ptr<DnsChoice> provide(AppScope &scope);

    // Maps with id, label, address, description, icon, accent, custom.
    Q_INVOKABLE static QVariantList options();
    // The option whose address is exactly `stored` (no trimming, no case folding); the first-run
    // seed "Qorvane DNS" is the service's own option; anything else is "custom".
    Q_INVOKABLE static QString idForAddress(const QString &stored);
    // The address an option stands for; the stored text for "custom".
    Q_INVOKABLE static QString addressFor(const QString &stored);
    // The typed text, trimmed, when it is an IPv4 (dotted quad) or IPv6 address; none otherwise.
    static std::optional<QString> validAddress(const QString &typed);
    Q_INVOKABLE static bool isValidAddress(const QString &typed) { return validAddress(typed).has_value(); }

    // Stores and sends a fixed option's address.
    Q_INVOKABLE void selectFromView(const QString &id);
    // Stores and sends a typed address when it is one; false (nothing stored) otherwise.
    Q_INVOKABLE bool saveCustomFromView(const QString &typed);

private:
    SettingsNotifier &m_settings;
};
