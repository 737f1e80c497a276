#pragma once

#include <QObject>
#include <QString>

#include <memory>

class AppScope;

// What the servers map takes from the configuration: the tile template (see Endpoints).
class ServerMapConfig : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString tilesUrl READ tilesUrl CONSTANT)

public:
    explicit ServerMapConfig(QString tilesUrl, QObject *parent = nullptr)
        : QObject(parent), m_tilesUrl(std::move(tilesUrl)) {}
    static std::unique_ptr<ServerMapConfig> provide(AppScope &scope);

    QString tilesUrl() const { return m_tilesUrl; }

private:
    QString m_tilesUrl;
};
