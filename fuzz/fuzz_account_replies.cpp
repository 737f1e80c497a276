// The account answers of the sign-in routes as the app reads them: the sign-in and session replies
// (SignInReply, sessionReplyUser) and the user object in them. Rules checked beyond "no crash": a
// reader either gives a value or throws MalformedReply; a reply that names a user has a user
// object with an "id"; a user read from any object writes back as an object that reads to the
// same user.
#include "fuzz_support.h"

#include "data/models/user_model.h"
#include "features/auth/providers/auth_replies.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

void readUser(const QJsonObject &json) {
    const UserModel user = UserModel::fromJson(json);
    FUZZ_CHECK(UserModel::fromJson(user.toJson()) == user);
    (void)user.planTypeText();
    (void)user.planNameText();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Fuzz::quietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    HttpResponse response;
    response.status = 200;
    response.body = Fuzz::bytes(data, size);
    try {
        const SignInReply reply = SignInReply::read(response);
        if (reply.namesUser()) {
            FUZZ_CHECK(reply.userObject().contains(QLatin1String("id")));
            readUser(reply.userObject());
        }
    } catch (const MalformedReply &) {
    }
    try {
        if (const std::optional<QJsonObject> user = sessionReplyUser(response))
            readUser(*user);
    } catch (const MalformedReply &) {
    }

    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    if (!document.isObject())
        return 0;
    const QJsonObject root = document.object();
    readUser(root);
    for (auto it = root.begin(); it != root.end(); ++it) {
        (void)jsonValueText(it.value());
        if (it.value().isObject())
            readUser(it.value().toObject());
    }
    return 0;
}
