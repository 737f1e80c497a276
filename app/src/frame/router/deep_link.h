#pragma once

#include <QString>

#include <optional>

// Maps an incoming link to a route path:
// - "qorvane://servers" -> "/servers", "qorvane://settings/dns?x#y" -> "/settings/dns";
// - "https://<web-app host>/account" -> "/account", with an empty path -> "/home";
// - anything else (empty, unparsable, another scheme or host) -> none.
class DeepLink {
public:
    static std::optional<QString> toPath(const QString &link, const QString &webAppHost);
    // The first command-line argument that is a link this app handles, or an empty text.
    static QString fromArguments(const QStringList &arguments);
};
