#pragma once

#include "features/account/providers/account_data.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Where the account load stands. QML reads AccountStatus.Initial, AccountStatus.Loading, ...
//   Initial   nothing loaded for the signed-in person yet (start value, and after a change of user)
//   Loading   a load is under way; an earlier account stays meanwhile
//   Loaded    an account is there (from the backend, or built from the signed-in user)
//   Error     the load ended without any account
namespace AccountStatusNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(AccountStatus)
enum AccountStatus { Initial, Loading, Loaded, Error };
Q_ENUM_NS(AccountStatus)
} // namespace AccountStatusNs
using AccountStatus = AccountStatusNs::AccountStatus;

// The account notifier's state value; replaced whole on every change. Views read the plain
// booleans (`loading`, `loaded`, `failed`) rather than the enumeration.
class AccountState {
    Q_GADGET
    QML_VALUE_TYPE(accountState)
    Q_PROPERTY(AccountStatusNs::AccountStatus status MEMBER status CONSTANT)
    Q_PROPERTY(bool loading READ isLoading CONSTANT)
    Q_PROPERTY(bool loaded READ isLoaded CONSTANT)
    Q_PROPERTY(bool failed READ isFailed CONSTANT)
    Q_PROPERTY(bool hasAccount READ hasAccount CONSTANT)
    Q_PROPERTY(AccountData account READ accountOrEmpty CONSTANT)
    Q_PROPERTY(int deviceCount READ deviceCount CONSTANT)
    Q_PROPERTY(int notificationCount READ notificationCount CONSTANT)
    Q_PROPERTY(bool hasError READ hasError CONSTANT)
    Q_PROPERTY(QString error READ errorText CONSTANT)
    Q_PROPERTY(bool isSaving MEMBER isSaving CONSTANT)

public:
    AccountStatus status = AccountStatus::Initial;
    std::optional<AccountData> account;
    QList<DeviceEntry> devices;
    QList<NotificationEntry> notifications;
    std::optional<QString> error;
    bool isSaving = false;

    bool isLoading() const { return status == AccountStatus::Initial || status == AccountStatus::Loading; }
    bool isLoaded() const { return status == AccountStatus::Loaded; }
    bool isFailed() const { return status == AccountStatus::Error; }
    bool hasAccount() const { return account.has_value(); }
    AccountData accountOrEmpty() const { return account.value_or(AccountData{}); }
    int deviceCount() const { return int(devices.size()); }
    int notificationCount() const { return int(notifications.size()); }
    bool hasError() const { return error.has_value(); }
    QString errorText() const { return error.value_or(QString()); }

    bool operator==(const AccountState &) const = default;
};
