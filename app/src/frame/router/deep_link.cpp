/*
 * Maps link text to a route path and picks a link out of the command line, using nothing but the
 * arguments passed in.
 */
#include "frame/router/deep_link.h"

#include <QStringList>
#include <QUrl>

std::optional<QString> DeepLink::toPath(const QString &link, const QString &webAppHost) {
    if (link.isEmpty())
        return std::nullopt;
    const QUrl uri(link, QUrl::StrictMode);
    if (!uri.isValid())
        return std::nullopt;
    if (uri.scheme() == QLatin1String("qorvane"))
        return QStringLiteral("/") + uri.host() + uri.path();
    // With no web host configured, no https link is accepted.
    if (uri.scheme() == QLatin1String("https") && !webAppHost.isEmpty() &&
        uri.host().compare(webAppHost, Qt::CaseInsensitive) == 0)
        return uri.path().isEmpty() ? QStringLiteral("/home") : uri.path();
    return std::nullopt;
}

QString DeepLink::fromArguments(const QStringList &arguments) {
    // Starts at 1 because argument 0 is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg.startsWith(QLatin1String("qorvane:")) || arg.startsWith(QLatin1String("https:")))
            return arg;
    }
    return {};
}
