#pragma once
// The undo/redo store of one A/B slot (main thread). At most 64 undo steps, and the
// older steps are dropped while all steps together hold more than `byteBudget` bytes;
// the newest step always stays.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "kit/state/Snapshot.h"

namespace kit {

class History {
public:
  static constexpr std::size_t kMaxUndoSteps = 64;
  static constexpr std::uint64_t kDefaultByteBudget = std::uint64_t{1} << 28;  // 256 MiB

  std::uint64_t byteBudget = kDefaultByteBudget;

  // A new step: clears redo.
  void pushUndo(Snapshot snapshot);
  // The newest undo step, with `current` moved onto redo; nothing (and `current`
  // discarded) when there is nothing to undo.
  std::optional<Snapshot> takeUndo(Snapshot current);
  // The newest redo step, with `current` moved back onto undo.
  std::optional<Snapshot> takeRedo(Snapshot current);
  void trim();
  void clear();

  const std::deque<Snapshot>& undoSteps() const { return undo_; }
  const std::vector<Snapshot>& redoSteps() const { return redo_; }
  // Bytes counted against the budget: texts, and shared values once per run of
  // consecutive steps that hold them.
  std::uint64_t undoBytes() const;

private:
  std::deque<Snapshot> undo_;   // oldest first
  std::vector<Snapshot> redo_;  // newest last
};

}  // namespace kit
