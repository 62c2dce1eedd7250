/*
 * An 8-bit-per-channel color passed by layout, with alpha first in memory.
 */
#pragma once

#include "private/std.h"
#include "private/macros.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct clap_color {
  uint8_t alpha;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
} clap_color_t;

/* Initializers follow field order, so the first 0 is alpha. */
static const CLAP_CONSTEXPR clap_color_t CLAP_COLOR_TRANSPARENT = {0, 0, 0, 0};

#ifdef __cplusplus
}
#endif
