/* The struct layout of our CLAP declarations as a C compiler sees them. The CLAP
 * ABI is a C ABI: C and C++ must agree on every size, alignment and offset. */
#include <clap/clap.h>

#include <stddef.h>

#include "CLayout.h"

#define ABI_STRUCT(S) {#S " sizeof", sizeof(struct S)}, {#S " alignof", _Alignof(struct S)},
#define ABI_FIELD(S, f) {#S "." #f " offset", offsetof(struct S, f)},
#define ABI_ENUM(X)
#define ABI_OBJECT(X)
#define ABI_TEXT(X)

static const struct kit_abi_c_entry entries[] = {
#include "SharedLayout.inc"
};

const struct kit_abi_c_entry* kit_abi_c_layout(size_t* count) {
  *count = sizeof(entries) / sizeof(entries[0]);
  return entries;
}
