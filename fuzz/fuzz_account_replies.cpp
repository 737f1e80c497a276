// The account answers of the sign-in routes as the app reads them: the user object (under "user"
// or at the top level). Rule checked beyond "no crash": a user read from any object writes back as
// an object that reads to the same user.
#include "fuzz_support.h"

#include "data/models/user_model.h"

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
    const QJsonDocument document = QJsonDocument::fromJson(Fuzz::bytes(data, size));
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
