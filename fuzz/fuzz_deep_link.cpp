// Links that reach the app from outside (the command line, a second start over the app socket)
// and the route they end on. The first input byte picks the sign-in phase; the rest is the link.
// Rules checked beyond "no crash": a mapped link is a path ("/..."), the redirect's answer is a
// path too, and matching any answer against the route table never fails.
#include "fuzz_support.h"

#include "frame/router/deep_link.h"
#include "frame/router/redirect.h"
#include "frame/router/route_table.h"

#include <QStringList>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    Fuzz::quietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const SignInPhase phase = static_cast<SignInPhase>(data[0] % 3);
    const bool onboardingDue = data[0] & 0x80;
    const QString link = QString::fromUtf8(Fuzz::bytes(data + 1, size - 1));

    (void)DeepLink::fromArguments({QStringLiteral("qorvane"), link});
    const std::optional<QString> path = DeepLink::toPath(link, QStringLiteral("app.qorvane.test"));
    // The raw link goes through the redirect too: the router runs it on whatever it is handed.
    for (const QString &location : {link, path.value_or(QString())}) {
        if (location.isEmpty())
            continue;
        const std::optional<QString> target = Redirect::target(location, phase, onboardingDue);
        if (target) {
            FUZZ_CHECK(target->startsWith(QLatin1Char('/')));
            (void)RouteTable::match(*target);
        }
        (void)RouteTable::match(location);
        (void)RouteTable::pathOf(location);
    }
    if (path)
        FUZZ_CHECK(path->startsWith(QLatin1Char('/')));
    return 0;
}
