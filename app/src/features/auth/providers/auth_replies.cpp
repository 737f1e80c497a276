/*
 * Turns the backend's sign-in and session replies into checked values. A blank body counts as a
 * reply without data, while other text that is no JSON object throws. Both readers share one test
 * for a named user but differ in strictness: {"user": 5} breaks a sign-in reply, yet in a session
 * reply it just means no user.
 */
#include "features/auth/providers/auth_replies.h"

namespace {

// The optional text under `name`: absent or null is none; another JSON type breaks the reply.
std::optional<QString> optionalText(const QJsonObject &object, const char *name) {
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw MalformedReply(std::string("sign-in reply: ") + name + " is not a text");
    return value.toString();
}

bool namesUser(const QJsonValue &user) {
    if (!user.isObject())
        return false;
    // Only presence counts, not the value: {"id": 0} names a user, {"id": null} and {} do not.
    const QJsonValue id = user.toObject().value(QLatin1String("id"));
    return !id.isNull() && !id.isUndefined();
}

} // namespace

bool SignInReply::namesUser() const {
    // The leading :: is required, as the plain name would find this member, which takes no
    // argument.
    return ::namesUser(user);
}

SignInReply SignInReply::read(const HttpResponse &response) {
    SignInReply reply;
    if (!response.body.trimmed().isEmpty()) {
        const auto json = response.json();
        if (!json || !json->isObject())
            throw MalformedReply("sign-in reply is not an object");
        reply.body = json->toObject();
    }
    // After a blank body this lookup gives undefined, which passes the check below and leaves the
    // user unnamed.
    reply.user = reply.body.value(QLatin1String("user"));
    if (!reply.user.isUndefined() && !reply.user.isNull() && !reply.user.isObject())
        throw MalformedReply("sign-in reply: user is not an object");
    reply.token = optionalText(reply.body, "token");
    reply.credentialId = optionalText(reply.body, "credentialId");
    reply.planType = optionalText(reply.body, "planType");
    reply.planName = optionalText(reply.body, "planName");
    return reply;
}

std::optional<QJsonObject> sessionReplyUser(const HttpResponse &response) {
    const auto body = response.json();
    if (!response.body.trimmed().isEmpty() && (!body || !body->isObject()))
        throw MalformedReply("session reply is not an object");
    const QJsonValue user = body ? body->toObject().value(QLatin1String("user")) : QJsonValue();
    if (!namesUser(user))
        return std::nullopt;
    return user.toObject();
}
