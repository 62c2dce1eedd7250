/*
 * Gives the interface version as three numbers, both as macros the preprocessor can compare and as
 * a constant for run-time use. The constant is built from the macros, so the two agree.
 */
#pragma once

#include "private/macros.h"
#include "private/std.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct clap_version {
  // A plug-in is compatible with a host when both share the major version (1).
  uint32_t major;
  uint32_t minor;
  uint32_t revision;
} clap_version_t;

#ifdef __cplusplus
}
#endif

#define CLAP_VERSION_MAJOR 1
#define CLAP_VERSION_MINOR 2
#define CLAP_VERSION_REVISION 6

#define CLAP_VERSION_INIT \
  { (uint32_t) CLAP_VERSION_MAJOR, (uint32_t)CLAP_VERSION_MINOR, (uint32_t)CLAP_VERSION_REVISION }

// Compares from the major number down: a smaller number decides only when those before it are
// equal. At 1.2.6, LT(1, 3, 0) is true through the minor number; LT(1, 2, 6) is false, so GE(1, 2,
// 6) is true.
#define CLAP_VERSION_LT(maj, min, rev)                                                            \
  ((CLAP_VERSION_MAJOR < (maj)) || ((maj) == CLAP_VERSION_MAJOR && CLAP_VERSION_MINOR < (min)) || \
   ((maj) == CLAP_VERSION_MAJOR && (min) == CLAP_VERSION_MINOR && CLAP_VERSION_REVISION < (rev)))
#define CLAP_VERSION_EQ(maj, min, rev) \
  (((maj) == CLAP_VERSION_MAJOR) && ((min) == CLAP_VERSION_MINOR) && ((rev) == CLAP_VERSION_REVISION))
#define CLAP_VERSION_GE(maj, min, rev) (!CLAP_VERSION_LT(maj, min, rev))

static const CLAP_CONSTEXPR clap_version_t CLAP_VERSION = CLAP_VERSION_INIT;

// Versions 0.x.y were development versions and are not compatible.
CLAP_NODISCARD static inline CLAP_CONSTEXPR bool clap_version_is_compatible(const clap_version_t v) {
  return v.major >= 1;
}
