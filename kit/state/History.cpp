/*
 * Keeps undo and redo as two stacks of snapshots. The caller hands in the current state, which
 * goes onto the opposite stack, and gets back the step to restore. Both places that add to undo
 * trim it afterwards, from the oldest end.
 */
#include "kit/state/History.h"

#include <algorithm>

namespace kit {

namespace {

bool holdsValue(const Snapshot& snapshot, const std::shared_ptr<const std::string>& value) {
  // Compares pointers, not characters: equal texts in separate strings count as different values.
  return std::any_of(snapshot.strings.begin(), snapshot.strings.end(),
                     [&](const SnapshotString& entry) { return entry.value == value; });
}

}  // namespace

void History::pushUndo(Snapshot snapshot) {
  undo_.push_back(std::move(snapshot));
  redo_.clear();
  trim();
}

std::optional<Snapshot> History::takeUndo(Snapshot current) {
  if (undo_.empty()) return std::nullopt;
  Snapshot entry = std::move(undo_.back());
  undo_.pop_back();
  redo_.push_back(std::move(current));
  return entry;
}

std::optional<Snapshot> History::takeRedo(Snapshot current) {
  if (redo_.empty()) return std::nullopt;
  Snapshot entry = std::move(redo_.back());
  redo_.pop_back();
  undo_.push_back(std::move(current));
  trim();
  return entry;
}

std::uint64_t History::undoBytes() const {
  std::uint64_t total = 0;
  const Snapshot* older = nullptr;
  for (const Snapshot& entry : undo_) {
    total += entry.stateText.size();
    for (const SnapshotString& string : entry.strings) {
      total += string.key.size();
      // Only the step just before is checked. A value held by steps 1, 2 and 4 but not 3 is
      // counted at 1 and again at 4.
      if (!older || !holdsValue(*older, string.value)) total += string.value->size();
    }
    older = &entry;
  }
  return total;
}

void History::trim() {
  while (undo_.size() > kMaxUndoSteps) undo_.pop_front();
  while (undo_.size() >= 2 && undoBytes() > byteBudget) undo_.pop_front();
}

void History::clear() {
  undo_.clear();
  redo_.clear();
}

}  // namespace kit
