#pragma once

#include "shared/models/server_model.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// What other features need of the server catalogue, so that they read it without depending on
// the servers feature; the servers notifier is the implementation the composition root hands out.
class ServerCatalog {
public:
    virtual ~ServerCatalog() = default;

    // The list in the data form; nothing while loading or in the error form.
    virtual std::optional<QList<ServerModel>> currentList() const = 0;
    // Reloads from the backend (skipping the stored copy); never fails.
    virtual QCoro::Task<> refreshServers() = 0;
    // Never fails: the change is kept and stored whatever form the list is in.
    virtual QCoro::Task<> addToRecent(QString serverId) = 0;
    // The best server to connect to; nothing when the list is empty or not loaded.
    virtual QCoro::Task<std::optional<ServerModel>> selectBestServer() = 0;
};
