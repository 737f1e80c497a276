// The account answers of the sign-in routes as the app reads them: the sign-in and session replies
// (SignInReply, sessionReplyUser) and the user object in them. Rules checked beyond "no crash": a
// reader either gives a value or throws MalformedReply; a reply that names a user has a user
// object with an "id"; a user read from any object writes back as an object that reads to the
// same user. The account pages' replies (status, account, devices, notifications) either read or
// fail with ModelFormatError; a read account keeps its days in 0..9999 exactly when it has an
// expiry, and its traffic fraction in 0..1.
#include "fuzz_support.h"

#include "core/json/strict_json.h"
#include "data/models/user_model.h"
#include "features/account/providers/account_data.h"
#include "features/auth/providers/auth_replies.h"
#include "shared/models/model_format_error.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

void readUser(const QJsonObject &json) {
    const UserModel user = UserModel::fromJson(json);
    FUZZ_CHECK(UserModel::fromJson(user.toJson()) == user);
    (void)user.planTypeText();
    (void)user.planNameText();
}

void readAccountReplies(const QByteArray &body) {
    const std::optional<QCborValue> parsed = StrictJson::parse(body);
    if (!parsed)
        return;
    const QDateTime now(QDate(2025, 1, 10), QTime(12, 0), Qt::UTC);
    try {
        const AccountData account = AccountData::fromJson(AccountJson::normalise(*parsed), now);
        FUZZ_CHECK(account.daysRemaining.has_value() == account.planExpiry.has_value());
        FUZZ_CHECK(account.planTotalDays.has_value() == account.planExpiry.has_value());
        FUZZ_CHECK(!account.daysRemaining || (*account.daysRemaining >= 0 && *account.daysRemaining <= 9999));
        if (const std::optional<double> fraction = account.trafficFraction())
            FUZZ_CHECK(*fraction >= 0.0 && *fraction <= 1.0);
    } catch (const ModelFormatError &) {
    }
    for (const char *key : {"devices", "notifications"}) {
        try {
            const auto entries = AccountJson::entriesOf(*parsed, QString::fromLatin1(key));
            for (const QCborMap &entry : entries.value_or(QList<QCborMap>())) {
                (void)DeviceEntry::fromJson(entry);
                (void)NotificationEntry::fromJson(entry, now);
            }
        } catch (const ModelFormatError &) {
        }
    }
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

    readAccountReplies(response.body);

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
