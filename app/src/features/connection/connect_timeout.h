#pragma once

#include "core/errors/message_error.h"

// A connection step ran out of its time: one protocol's polling, or the whole chain's budget.
// The connection notifier shows its own text for it; `message` is for the log and the summary.
class ConnectTimeout : public MessageError {
public:
    using MessageError::MessageError;
};
