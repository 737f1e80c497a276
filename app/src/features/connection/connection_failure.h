#pragma once

#include "core/errors/message_error.h"

// A connection attempt that ended without a tunnel for a reason of the client's own (such as
// every protocol having failed). Its text is the message itself, ready for the error table.
class ConnectionFailure : public MessageError {
public:
    using MessageError::MessageError;
};
