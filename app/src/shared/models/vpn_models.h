#pragma once

// The value types every subsystem shares.
#include "shared/models/server_model.h"
#include "shared/models/speed_sample.h"
#include "shared/models/vpn_enums.h"
#include "shared/models/vpn_links.h"
