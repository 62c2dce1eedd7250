// Snapshots with shared text values, and the undo/redo store with its two limits.
#include <gtest/gtest.h>

#include <string>

#include "kit/state/History.h"

namespace kit {
namespace {

// Every snapshot differs in the number after "x=", so a test can tell which step it got back.
// Values are shared only with a base passed in; without one they get storage of their own.
Snapshot step(int n, std::vector<StateString> strings = {}, const Snapshot* base = nullptr) {
  return buildSnapshot("kit-state 1\nx=" + std::to_string(n) + "\n", std::move(strings), "p", base);
}

// The number starts at offset 14: 12 characters of header line with its line feed, then "x=".
// std::stoi stops at the closing line feed. A change to the text in step() has to change the
// offset too.
int stepNumber(const Snapshot& snapshot) { return std::stoi(snapshot.stateText.substr(14)); }

TEST(Snapshot, SharesEqualValuesWithItsBaseOnly) {
  const Snapshot base = step(1, {{"a", "same"}, {"b", "old"}});
  const Snapshot next = step(2, {{"a", "same"}, {"b", "new"}, {"c", "same"}}, &base);
  // The values are held through pointers, so these comparisons test whether storage is shared, not
  // whether the texts are equal.
  EXPECT_EQ(next.strings[0].value, base.strings[0].value) << "equal key and value share";
  EXPECT_NE(next.strings[1].value, base.strings[1].value);
  EXPECT_NE(next.strings[2].value, base.strings[0].value) << "an equal value under another key is copied";
  EXPECT_EQ(*next.strings[2].value, "same");

  EXPECT_TRUE(sameStrings(base, base));
  EXPECT_FALSE(sameStrings(base, next));
  const Snapshot copy = step(3, {{"a", "same"}, {"b", "old"}});  // equal texts, own pointers
  EXPECT_TRUE(sameStrings(base, copy));
  EXPECT_FALSE(sameStrings(base, step(3, {{"a", "same"}, {"B", "old"}})));
  EXPECT_FALSE(sameStrings(base, step(3, {{"a", "same"}})));
}

TEST(Snapshot, TextRoundTripKeepsStringsAndDropsThePresetName) {
  const Snapshot original = step(7, {{"patch", "a=b"}, {"", "x"}});
  const std::string text = snapshotText(original);
  EXPECT_EQ(text, "kit-state 1\nx=7\ntext.patch=a=b\ntext.=x\n");
  // A text line is split at its first "=", so the value "a=b" and the empty key both survive the
  // trip.
  const Snapshot back = readSnapshotText(text, &original);
  EXPECT_EQ(back.stateText, original.stateText);
  EXPECT_TRUE(sameStrings(back, original));
  EXPECT_EQ(back.strings[0].value, original.strings[0].value) << "built against the base: shared";
  EXPECT_TRUE(back.presetName.empty());

  // Carriage returns and empty lines stay in the state text; "text." without "=" too.
  const Snapshot odd = readSnapshotText("kit-state 1\r\n\ntext.novalue\ntext.k=v\r", nullptr);
  EXPECT_EQ(odd.stateText, "kit-state 1\r\n\ntext.novalue\n");
  ASSERT_EQ(odd.strings.size(), 1u);
  EXPECT_EQ(*odd.strings[0].value, "v\r");
}

TEST(History, UndoRedoMoveStepsBetweenTheLists) {
  History history;
  EXPECT_FALSE(history.takeUndo(step(0))) << "nothing to undo";
  EXPECT_TRUE(history.redoSteps().empty()) << "the current setting is discarded";
  for (int n = 1; n <= 3; ++n) history.pushUndo(step(n));

  // The setting passed in goes to the other list and the newest stored one comes out. After this
  // call undo holds 1, 2 and redo 4; after the next, undo holds 1 and redo 4, 3.
  std::optional<Snapshot> undone = history.takeUndo(step(4));
  ASSERT_TRUE(undone);
  EXPECT_EQ(stepNumber(*undone), 3);
  undone = history.takeUndo(step(3));
  EXPECT_EQ(stepNumber(*undone), 2);
  ASSERT_EQ(history.redoSteps().size(), 2u);

  std::optional<Snapshot> redone = history.takeRedo(step(2));
  ASSERT_TRUE(redone);
  EXPECT_EQ(stepNumber(*redone), 3);
  EXPECT_EQ(history.redoSteps().size(), 1u) << "redo is not cleared by redo";
  EXPECT_EQ(stepNumber(history.undoSteps().back()), 2);

  history.pushUndo(step(9));
  EXPECT_TRUE(history.redoSteps().empty()) << "a new step clears redo";
  EXPECT_FALSE(history.takeRedo(step(10)));
  EXPECT_EQ(history.undoSteps().size(), 3u);
}

TEST(History, KeepsTheNewestSixtyFourSteps) {
  History history;
  for (int n = 1; n <= 65; ++n) history.pushUndo(step(n));
  ASSERT_EQ(history.undoSteps().size(), 64u);
  EXPECT_EQ(stepNumber(history.undoSteps().front()), 2);
  EXPECT_EQ(stepNumber(history.undoSteps().back()), 65);
}

TEST(History, BudgetCountsSharedValuesOnceAndNeverDropsTheNewest) {
  const std::string big(1000, 'v');
  History history;
  history.byteBudget = 3500;
  // Consecutive steps share one 1000-byte value: it counts once for the run.
  Snapshot previous = step(1, {{"k", big}});
  history.pushUndo(previous);
  for (int n = 2; n <= 10; ++n) {
    // Each step is built against the one before it, which is what makes the whole run share a
    // single value. The push has to come before the move, which empties next.
    Snapshot next = step(n, {{"k", big}}, &previous);
    history.pushUndo(next);
    previous = std::move(next);
  }
  EXPECT_EQ(history.undoSteps().size(), 10u);
  EXPECT_EQ(history.undoBytes(), 9 * 16 + 17 + 10 * 1 + 1000);  // texts, keys, the value once

  // Unshared values count every time: three of them no longer fit.
  for (int n = 11; n <= 13; ++n) history.pushUndo(step(n, {{"k", big + std::to_string(n)}}));
  // Each new step costs 17 + 1 + 1002 = 1020 bytes, so the third brings 1171 to 4231. Dropping
  // nine shared steps frees only 9 * 17 = 153, because the value counts until its last holder
  // goes. Dropping the tenth leaves 3060.
  EXPECT_LE(history.undoBytes(), history.byteBudget);
  ASSERT_EQ(history.undoSteps().size(), 3u);
  EXPECT_EQ(stepNumber(history.undoSteps().front()), 11);

  // A single step larger than the budget stays.
  history.pushUndo(step(14, {{"k", std::string(10000, 'w')}}));
  ASSERT_EQ(history.undoSteps().size(), 1u);
  EXPECT_EQ(stepNumber(history.undoSteps().back()), 14);

  // takeRedo trims too.
  history.clear();
  // Two plain steps of 16 bytes fit into 40. The step that takeRedo puts on the undo list has 16 +
  // 1 + 10 = 27 bytes, and 27 + 16 = 43 is too much, so step 1 goes.
  history.byteBudget = 40;
  history.pushUndo(step(1));
  history.pushUndo(step(2));
  ASSERT_EQ(history.undoSteps().size(), 2u);
  ASSERT_TRUE(history.takeUndo(step(3)));
  ASSERT_TRUE(history.takeRedo(step(2, {{"k", "0123456789"}})));
  ASSERT_EQ(history.undoSteps().size(), 1u);
  EXPECT_EQ(history.undoSteps().back().strings.size(), 1u);
}

}  // namespace
}  // namespace kit
