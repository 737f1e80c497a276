#pragma once

#include "features/settings/services/engine_setting_methods.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoroTask>

#include <memory>

class AppScope;
class VpnService;

// The apps the engine can route around the tunnel (`splitTunnelProvider`): loaded once per run
// from "getSplitTunnelApps", in the engine's order; any failure gives an empty list.
//
// One meaning both ways: an app's switch shows "excluded" (it bypasses the tunnel), the engine is
// told {"packageName", "excluded"}, and the engine's `enabled` reads as "goes through the tunnel",
// so excluded = !enabled. toggleApp changes every entry with that packageName at once, then tells
// the engine; the engine's refusal is swallowed, a missing engine or a lost channel reaches the
// caller, and the local change stays either way.
class SplitTunnelNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantList apps READ appsForView NOTIFY changed)
public:
    explicit SplitTunnelNotifier(VpnService &vpn, QObject *parent = nullptr);
    ~SplitTunnelNotifier() override;

    static std::unique_ptr<SplitTunnelNotifier> provide(AppScope &scope);

    bool loading() const { return m_loading; }
    const QList<SplitTunnelApp> &apps() const { return m_apps; }
    // Maps with packageName, appName (empty when absent), excluded and icon.
    QVariantList appsForView() const;

    QCoro::Task<> load();
    QCoro::Task<> toggleApp(QString packageName, bool excluded);
    Q_INVOKABLE void setExcludedFromView(const QString &packageName, bool excluded);

    // The apps whose name or identifier, lower-cased, contains `search` lower-cased (not trimmed);
    // every app for an empty search. Order kept.
    Q_INVOKABLE static QVariantList filtered(const QVariantList &apps, const QString &search);
    // The apps of the quick-access table, in the engine's order, whatever the search.
    Q_INVOKABLE static QVariantList quickAccess(const QVariantList &apps);
    // The quick-access icon of an app identifier; empty when it has none.
    static QString quickIcon(const QString &packageName);

signals:
    void changed();

private:
    VpnService &m_vpn;
    bool m_loading = true;
    QList<SplitTunnelApp> m_apps;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
