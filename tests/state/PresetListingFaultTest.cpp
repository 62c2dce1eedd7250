// A preset folder whose reading fails part-way (an I/O error from readdir, as a failing
// disk or a network folder gives): the listing keeps what it found, nothing throws.
// This program defines readdir itself, so the standard library's directory iterator
// reads through it; it is its own executable to keep that away from other tests.
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "kit/state/PresetLibrary.h"
#include "tests/state/TempFolder.h"

namespace {
// Entries handed out before readdir fails with EIO; negative: never fails.
int entriesBeforeFailure = -1;
std::vector<std::string> handedOut;
}  // namespace

// Default visibility: the build hides symbols, and this one must interpose libc's.
extern "C" __attribute__((visibility("default"))) struct dirent* readdir(DIR* dir) {
  using Readdir = struct dirent* (*)(DIR*);
  static const auto real = reinterpret_cast<Readdir>(dlsym(RTLD_NEXT, "readdir"));
  if (entriesBeforeFailure >= 0 && static_cast<int>(handedOut.size()) >= entriesBeforeFailure) {
    errno = EIO;
    return nullptr;
  }
  struct dirent* entry = real(dir);
  if (entry && entriesBeforeFailure >= 0) handedOut.emplace_back(entry->d_name);
  return entry;
}

namespace kit {
namespace {

TEST(PresetListing, AFolderFailingPartWayKeepsWhatWasFound) {
  test::TempFolder temp;
  PresetLibrary library(temp.path());
  for (const char* name : {"a", "b", "c", "d", "e", "f"})
    ASSERT_TRUE(library.writeUserPreset(name, "kit-state 1\n"));
  ASSERT_EQ(library.listUserPresets().size(), 6U) << "readdir passes through while not armed";

  for (int before : {0, 1, 4, 7}) {
    handedOut.clear();
    entriesBeforeFailure = before;
    std::vector<std::string> listed;
    EXPECT_NO_THROW(listed = library.listUserPresets()) << before;
    entriesBeforeFailure = -1;

    // Exactly the presets among the entries read before the error (".", ".." among them).
    std::vector<std::string> expected;
    for (std::string file : handedOut)
      if (file.size() > 4 && file.ends_with(".txt")) expected.push_back(file.substr(0, file.size() - 4));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected) << before;
    EXPECT_LT(listed.size(), 6U) << before;
    for (const std::string& name : listed) EXPECT_TRUE(library.readUserPreset(name)) << name;
  }
}

}  // namespace
}  // namespace kit
