#pragma once

// A flat description of a CLAP ABI as compiled: one entry per struct size, alignment,
// field offset, field type, constant value and constant type. Built twice, against
// our declarations and against a reference copy, in separate translation units
// (both declare the same C names), then compared entry by entry.

#include <string>
#include <vector>

namespace kit::abitest {

struct AbiEntry {
  std::string key;    // e.g. "clap_plugin.init offset"
  std::string value;  // e.g. "16"
};

using AbiTable = std::vector<AbiEntry>;

AbiTable ourSharedTable();        // our declarations, the part the reference shares
AbiTable referenceSharedTable();  // the CLAP 1.1.1 copy

}  // namespace kit::abitest
