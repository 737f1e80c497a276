#pragma once

#include "shared/models/server_model.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ServerConnection;
class ServerPingNotifier;
class ServerRecommendationNotifier;

// What the home screen's quick card and the servers tab's selected-server card show. The quick
// card names the server a connection would use: the connection's selected server, else the
// recommended one, else none ("Best server"); its latency is the live one, else the stored one.
// The selected-server card shows the selected server, marked active only while connected.
class ServerQuickCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasServer READ hasServer NOTIFY changed)
    // The shown server (a ServerModel), or undefined.
    Q_PROPERTY(QVariant server READ serverValue NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString flagEmoji READ flagEmoji NOTIFY changed)
    // Whole milliseconds, or undefined.
    Q_PROPERTY(QVariant latency READ latencyValue NOTIFY changed)
    Q_PROPERTY(double meanLoad READ meanLoad NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)
    // The connection's selected server (a ServerModel), or undefined.
    Q_PROPERTY(QVariant selectedServer READ selectedServerValue NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)

public:
    explicit ServerQuickCardModel(QObject *parent = nullptr); // QML's; wired in app_wiring.cpp
    ServerQuickCardModel(ServerConnection &connection, ServerRecommendationNotifier &recommendation,
                         ServerPingNotifier &pings, QObject *parent = nullptr);
    ~ServerQuickCardModel() override;

    static std::optional<ServerModel> resolve(const std::optional<ServerModel> &selected,
                                              const std::optional<ServerModel> &recommended);
    // "Servidor: " + name + ", " + country, or "Seleccionar servidor" without a server.
    static QString labelFor(const std::optional<ServerModel> &server);

    const std::optional<ServerModel> &shown() const { return m_shown; }
    bool hasServer() const { return m_shown.has_value(); }
    QVariant serverValue() const { return m_shown ? QVariant::fromValue(*m_shown) : QVariant(); }
    QString name() const { return m_shown ? m_shown->name : QString(); }
    QString flagEmoji() const { return m_shown ? m_shown->flagEmoji() : QString(); }
    std::optional<int> latency() const { return m_latency; }
    QVariant latencyValue() const { return m_latency ? QVariant(*m_latency) : QVariant(); }
    double meanLoad() const { return m_shown ? (m_shown->cpuLoad + m_shown->ramLoad) / 2.0 : 0.0; }
    QString accessibleLabel() const { return labelFor(m_shown); }
    QVariant selectedServerValue() const {
        return m_selected ? QVariant::fromValue(*m_selected) : QVariant();
    }
    bool connected() const { return m_connected; }

    // The label for any server value QML holds (undefined or not a server: no server).
    Q_INVOKABLE QString labelOf(const QVariant &server) const;

signals:
    void changed();

private:
    void recompute();

    ServerConnection &m_connection;
    ServerRecommendationNotifier &m_recommendation;
    ServerPingNotifier &m_pings;
    std::optional<ServerModel> m_shown;
    std::optional<ServerModel> m_selected;
    std::optional<int> m_latency;
    bool m_connected = false;
};
