#pragma once

#include "core/http/http_request.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <stdexcept>

// A reply that breaks the expected shape; ends a sign-in as an unexpected failure.
class MalformedReply : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a sign-in reply carries: {"user": {...}, "token": T, "credentialId": C, "planType": P,
// "planName": N}, every member optional. An empty body reads as an empty object.
struct SignInReply {
    QJsonObject body; // the whole reply (only its keys may be logged)
    QJsonValue user;  // as sent: undefined, null or an object
    std::optional<QString> token;
    std::optional<QString> credentialId;
    std::optional<QString> planType;
    std::optional<QString> planName;

    // The reply names a user: "user" is an object whose "id" is neither null nor absent.
    bool namesUser() const;
    QJsonObject userObject() const { return user.toObject(); }

    // Throws MalformedReply when the body is not an object, "user" is neither null nor an object,
    // or one of the texts is of another JSON type.
    static SignInReply read(const HttpResponse &response);
};

// The session reply ("/api/auth/session"): the user object when it names one (see
// SignInReply::namesUser), none otherwise. Throws MalformedReply when a body is not an object.
std::optional<QJsonObject> sessionReplyUser(const HttpResponse &response);
