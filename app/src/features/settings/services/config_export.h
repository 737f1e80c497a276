#pragma once

#include <QDateTime>
#include <QString>

class PreferenceStore;

// The person's settings as a JSON document, read straight from the preference store. Nothing reads
// such a file back.
//
// Members, in this order (two-space indent): "_schema" 1, "_exportedAt" (local time,
// yyyy-MM-ddTHH:mm:ss.zzz, no zone), then each key below that the store holds, with its kind:
//   kill_switch b, auto_connect b, auto_reconnect b, selected_protocol t, selected_port i,
//   dns_server t, block_ads b, block_trackers b, block_malware b, theme_mode t, language t,
//   notifications b, notif_insecure_wifi b, notif_traffic_alerts b, notif_server_maintenance b,
//   notif_app_updates b, split_tunneling b, trusted_networks t (the stored JSON text, written as a
//   string), ip_rotation b, ip_rotation_interval t, show_speed_graph b, start_on_boot b,
//   settings_advanced_mode b.
// An absent key is left out. A key holding another kind than its own fails the export
// (ConfigExportError): a document must never say something other than what the app uses.
class ConfigExport {
public:
    static inline const QString kFileName = QStringLiteral("qorvane_config.json");
    static inline const QString kSubject = QStringLiteral("Qorvane Configuration");

    static QByteArray exportConfig(const PreferenceStore &prefs, const QDateTime &now);

    // The folder the file is written in before it is shared: owner-only (0700), inside the app's
    // cache, never the shared temporary folder.
    static QString privateDir();
    // Writes the document atomically as `dir`/qorvane_config.json (0600), replacing an earlier one;
    // gives its path. Fails with ConfigExportError.
    static QString writeConfigFile(const PreferenceStore &prefs, const QString &dir, const QDateTime &now);
};
