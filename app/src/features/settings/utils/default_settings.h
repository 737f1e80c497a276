#pragma once

#include <QCoroTask>

class PreferenceStore;

// First-run values of the settings, written once per installation (guard "defaults_applied").
// Each key is written only when the store does not hold it, whatever kind the stored value is,
// so the start-up seed's values and the user's choices win. Writes go one after the other:
//
//   kill_switch true, auto_connect true, start_on_boot false, selected_protocol "Auto",
//   dns_server "1.1.1.1", notifications true, notif_insecure_wifi true, notif_traffic_alerts
//   true, notif_server_maintenance true, notif_app_updates true, ip_rotation false,
//   auto_reconnect true, show_speed_graph true, block_ads false, block_trackers false,
//   block_malware false; then defaults_applied true.
//
// A write that fails stops the pass there: the keys before it stay, the guard is not set, and
// the next start runs the pass again (skipping the keys now present). Completes with false then.
class DefaultSettings {
public:
    static QCoro::Task<bool> applyIfNeeded(PreferenceStore &prefs);
};
