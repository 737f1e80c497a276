#pragma once

#include "core/http/http_request.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// How the HTTP core follows one redirect. Qt copies every raw header to the address a redirect
// names, so the core follows redirects itself and decides here what the next hop carries:
//
// | redirect                                   | next hop                                       |
// |--------------------------------------------|------------------------------------------------|
// | same scheme, host and port                 | the same headers                               |
// | another scheme, host or port               | no "Cookie", no "Authorization"                |
// | https -> http, or to a scheme not http(s)  | refused: the request fails                     |
// | 303 (not HEAD); 301 or 302 after a POST    | becomes a GET without body or content headers  |
// | 307, 308                                   | same method and body                           |
class RedirectRule {
public:
    // The answers that name a next address in "Location".
    static bool isRedirect(int status);
    // Whether a and b share scheme, host and port (default ports filled in).
    static bool sameOrigin(const QUrl &a, const QUrl &b);

    struct Outcome {
        std::optional<HttpRequest> next; // the request of the next hop
        QString refusal;                 // why there is none (for the failure text; no address)
    };
    // The next hop of `current` after an answer `status` whose "Location" is `location`.
    static Outcome follow(const HttpRequest &current, int status, const QByteArray &location);
};
