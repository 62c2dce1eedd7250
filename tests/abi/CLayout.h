#pragma once

/* The struct layout table compiled as C (CLayout.c). */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct kit_abi_c_entry {
  const char* key; /* same keys as the C++ tables, e.g. "clap_plugin.init offset" */
  size_t value;
};

const struct kit_abi_c_entry* kit_abi_c_layout(size_t* count);

#ifdef __cplusplus
}
#endif
