// kit::Plugin: snapshots, change brackets, undo and redo, the A/B compare and the
// randomising actions (main thread).
#include "kit/plugin/Plugin.h"
#include "kit/state/RandomSeed.h"

namespace kit {

Snapshot Plugin::takeSnapshot(const Snapshot* base) const {
  std::vector<StateString> strings;
  saveExtraStrings(strings);
  if (!base && !history.undoSteps().empty()) base = &history.undoSteps().back();
  return buildSnapshot(writeStateText(params, {}, {}), std::move(strings), presetName, base);
}

void Plugin::applySnapshot(const Snapshot& snapshot, const Snapshot& current) {
  std::vector<StateNumber> ignored;
  readStateText(snapshot.stateText, params, ignored, nullptr);
  if (!sameStrings(snapshot, current)) loadExtraStrings(snapshotStrings(snapshot));
  presetName = snapshot.presetName;
  rescanValues();
}

void Plugin::beginChange() {
  if (changeDepth++ == 0) pendingChange = takeSnapshot();
}

void Plugin::endChange() {
  if (changeDepth == 0) return;
  if (--changeDepth > 0) return;
  if (!pendingChange) return;
  const Snapshot current = takeSnapshot(&*pendingChange);
  // The preset name is not compared: renaming alone is no step.
  if (current.stateText != pendingChange->stateText || !sameStrings(current, *pendingChange))
    history.pushUndo(std::move(*pendingChange));
  pendingChange.reset();
}

void Plugin::endAllChanges() {
  if (changeDepth == 0) return;
  changeDepth = 1;
  endChange();
}

// Undo, redo and A/B reach the host as a values rescan, and change what is saved.
void Plugin::undo() {
  const SavedStateChange change(*this);
  pendingChange.reset();  // the press that asked for it records nothing of its own
  const Snapshot current = takeSnapshot();
  if (const std::optional<Snapshot> entry = history.takeUndo(current)) applySnapshot(*entry, current);
}

void Plugin::redo() {
  const SavedStateChange change(*this);
  pendingChange.reset();
  const Snapshot current = takeSnapshot();
  if (const std::optional<Snapshot> entry = history.takeRedo(current)) applySnapshot(*entry, current);
}

void Plugin::switchAB() {
  const SavedStateChange change(*this);
  pendingChange.reset();
  Snapshot current = takeSnapshot();
  if (otherSetting) applySnapshot(*otherSetting, current);
  otherSetting = std::move(current);
  std::swap(history, otherHistory);
  playingB = !playingB;
}

void Plugin::copyToOther() {
  const SavedStateChange change(*this);
  pendingChange.reset();
  if (otherSetting) otherHistory.pushUndo(std::move(*otherSetting));
  otherSetting = takeSnapshot();
}

void Plugin::randomize(bool dice) {
  const SavedStateChange change(*this);  // the preset name is cleared
  beginChange();
  try {
    const uint32_t seed = drawSeed();
    if (dice) {
      onDice(seed);
    } else {
      onMutate(seed);
    }
  } catch (...) {
    // A product hook that fails still closes the change: what it did is one step.
  }
  presetName.clear();
  endChange();
}

void Plugin::dice() { randomize(true); }
void Plugin::mutate() { randomize(false); }

}  // namespace kit
