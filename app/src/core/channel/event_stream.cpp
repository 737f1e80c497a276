#include "core/channel/event_stream.h"
