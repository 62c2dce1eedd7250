// The layout table of our own CLAP declarations (kit/plugin/abi).
#include <clap/clap.h>

#include "TableMacros.h"

namespace kit::abitest {

AbiTable ourSharedTable() {
  return {
#include "SharedLayout.inc"
  };
}

}  // namespace kit::abitest
