#pragma once

#include "shared/models/vpn_models.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The catalogue as screens see it, an asynchronous value in one of three forms:
//
//   Loading  nothing to show yet (a load that started outside the data form)
//   Data     the list (possibly empty)
//   Error    a load failed with nothing to show; `errorText` holds the failure
//
// No form carries the list of another: an error or loading value never holds old servers.
class ServerListState {
    Q_GADGET
    QML_VALUE_TYPE(serverListState)
    Q_PROPERTY(Form form READ form CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading CONSTANT)
    Q_PROPERTY(bool hasData READ hasData CONSTANT)
    Q_PROPERTY(bool hasError READ hasError CONSTANT)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(QString errorText READ errorText CONSTANT)
    // The list for views: each element a ServerModel.
    Q_PROPERTY(QVariantList servers READ serverValues CONSTANT)

public:
    enum class Form { Loading, Data, Error };
    Q_ENUM(Form)

    ServerListState() = default;
    static ServerListState loading() { return {}; }
    static ServerListState data(QList<ServerModel> servers);
    static ServerListState error(QString errorText);

    Form form() const { return m_form; }
    bool isLoading() const { return m_form == Form::Loading; }
    bool hasData() const { return m_form == Form::Data; }
    bool hasError() const { return m_form == Form::Error; }
    int count() const { return int(m_servers.size()); }
    QString errorText() const { return m_errorText; }

    // The list in the data form; empty in the others.
    const QList<ServerModel> &servers() const { return m_servers; }
    QVariantList serverValues() const;

    // Servers compare by id only, so the list is compared field by field: a new ping is a change.
    bool operator==(const ServerListState &other) const;
    bool operator!=(const ServerListState &other) const { return !(*this == other); }

private:
    Form m_form = Form::Loading;
    QList<ServerModel> m_servers;
    QString m_errorText;
};
