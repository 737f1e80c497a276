#pragma once

#include "core/errors/message_error.h"

// The configuration could not be exported: a setting of the wrong kind, or the file not written.
class ConfigExportError : public MessageError {
public:
    using MessageError::MessageError;
};
