#pragma once

#include <QUrl>

#include <memory>

class AppScope;

// Shows Google's authorization page to the person. The desktop opens the system browser; tests put
// an HTTP client in its place that follows the page's redirect itself.
class AuthorizationBrowser {
public:
    virtual ~AuthorizationBrowser() = default;
    // False when nothing could be opened.
    virtual bool open(const QUrl &url) = 0;

    static std::unique_ptr<AuthorizationBrowser> provide(AppScope &scope);
};

class SystemAuthorizationBrowser : public AuthorizationBrowser {
public:
    bool open(const QUrl &url) override;
};
