#pragma once

#include "data/models/user_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Where the session stands. QML reads it as AuthStatus.Initial, AuthStatus.Loading, ...
//   Initial          nothing checked yet (start value)
//   Loading          a session check, sign-in or sign-up is under way
//   Authenticated    a user is signed in
//   Unauthenticated  nobody is signed in (possibly with an error to show)
namespace AuthStatusNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(AuthStatus)
enum AuthStatus { Initial, Loading, Authenticated, Unauthenticated };
Q_ENUM_NS(AuthStatus)
} // namespace AuthStatusNs
using AuthStatus = AuthStatusNs::AuthStatus;

// "AuthStatus.initial", "AuthStatus.loading", ...
QString authStatusText(AuthStatus status);

// The authentication notifier's state value; replaced whole on every change.
class AuthState {
    Q_GADGET
    QML_VALUE_TYPE(authState)
    Q_PROPERTY(AuthStatusNs::AuthStatus status MEMBER status CONSTANT)
    Q_PROPERTY(bool hasUser READ hasUser CONSTANT)
    Q_PROPERTY(UserModel user READ userOrEmpty CONSTANT)
    Q_PROPERTY(bool hasError READ hasError CONSTANT)
    Q_PROPERTY(QString error READ errorText CONSTANT)
    // Plain flags for QML: Qt 6.4 cannot compare a gadget's enum property with the enum there.
    Q_PROPERTY(bool loading READ loading CONSTANT)
    Q_PROPERTY(bool signedIn READ signedIn CONSTANT)

public:
    AuthStatus status = AuthStatus::Initial;
    std::optional<UserModel> user;
    std::optional<QString> error;

    // A given user or error is ignored when its clear flag is set too.
    AuthState copyWith(std::optional<AuthStatus> status = std::nullopt,
                       std::optional<UserModel> user = std::nullopt,
                       std::optional<QString> error = std::nullopt, bool clearUser = false,
                       bool clearError = false) const;

    bool hasUser() const { return user.has_value(); }
    UserModel userOrEmpty() const { return user.value_or(UserModel{}); }
    bool hasError() const { return error.has_value(); }
    QString errorText() const { return error.value_or(QString()); }
    bool loading() const { return status == AuthStatus::Loading; }
    bool signedIn() const { return status == AuthStatus::Authenticated; }

    bool operator==(const AuthState &other) const = default;
};
