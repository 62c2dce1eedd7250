#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum {
  // Capacity in bytes, terminating zero included, of name fields.
  CLAP_NAME_SIZE = 256,
  // Capacity in bytes, terminating zero included, of path and module fields.
  CLAP_PATH_SIZE = 1024,
};

#ifdef __cplusplus
}
#endif
