#pragma once

#include "core/scope/app_scope.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

#include <QCoroTask>

#include <memory>

class ServersNotifier;

// The server sheet's view of the favourites: the one set of ServersNotifier, with the sheet's own
// rule that a star adds only while fewer than kLimit favourites exist. A larger set (starred in
// the servers tab) can only shrink from here. Nothing is kept apart from the one set, so the sheet
// and the servers tab never disagree and no write of one undoes the other's.
class FavoritesNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList ids READ ids NOTIFY changed)
    Q_PROPERTY(bool isFull READ isFull NOTIFY changed)
    Q_PROPERTY(int limit READ limit CONSTANT)

public:
    static constexpr int kLimit = 3;

    explicit FavoritesNotifier(ServersNotifier &servers, QObject *parent = nullptr);
    ~FavoritesNotifier() override;

    static std::unique_ptr<FavoritesNotifier> provide(AppScope &scope);

    QStringList ids() const;
    bool isFull() const { return ids().size() >= kLimit; }
    int limit() const { return kLimit; }
    Q_INVOKABLE bool contains(const QString &serverId) const { return ids().contains(serverId); }

    // True when the set changed; false when an addition is refused by the limit (nothing is
    // stored then).
    QCoro::Task<bool> toggleFavorite(QString serverId);
    // The same for QML: the answer is known at once (the sheet shows its notice on false); the
    // write goes on in the background.
    Q_INVOKABLE bool toggle(const QString &serverId);

signals:
    void changed();

private:
    ServersNotifier &m_servers;
};
