#pragma once

#include "private/macros.h"
#include "private/std.h"

// Seconds since the UNIX epoch; 0 means the time is not known.
typedef uint64_t clap_timestamp;
static CLAP_CONSTEXPR const clap_timestamp CLAP_TIMESTAMP_UNKNOWN = 0;
