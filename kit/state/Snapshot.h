#pragma once
// One remembered setting: the parameters as a state text, the product's text entries and
// the preset name at the time. Text values are shared, immutable strings, so consecutive
// snapshots that hold equal values point at one copy.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/state/StateText.h"

namespace kit {

struct SnapshotString {
  std::string key;
  std::shared_ptr<const std::string> value;
};

struct Snapshot {
  std::string stateText;  // header and one line per parameter
  std::vector<SnapshotString> strings;
  std::string presetName;
};

// Builds a snapshot whose string values share the base's value where key and value are
// equal; the others are moved into new shared strings.
Snapshot buildSnapshot(std::string stateText, std::vector<StateString> strings, std::string presetName,
                       const Snapshot* base);

// Same keys and values in the same order (shared pointers or equal texts).
bool sameStrings(const Snapshot& a, const Snapshot& b);

// The text stored as the other A/B slot: the stateText, then one "text.key=value" line
// per string entry. The preset name is not part of it.
std::string snapshotText(const Snapshot& snapshot);
Snapshot readSnapshotText(std::string_view text, const Snapshot* base);

std::vector<StateString> snapshotStrings(const Snapshot& snapshot);

}  // namespace kit
