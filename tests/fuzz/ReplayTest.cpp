// Replays every seed and every crash fixture of the fuzz corpora through its target.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

void replay(const char* corpus, int (*target)(const uint8_t*, size_t)) {
  const fs::path folder = fs::path(KIT_FUZZ_CORPUS_DIR) / corpus;
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::vector<char> bytes(entry.file_size());
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    SCOPED_TRACE(entry.path().string());
    target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 0u) << "no corpus in " << folder;
}

TEST(FuzzCorpus, State) { replay("state", kit::fuzz::state); }
TEST(FuzzCorpus, PresetPath) { replay("preset-path", kit::fuzz::presetPath); }
TEST(FuzzCorpus, ValueText) { replay("value-text", kit::fuzz::valueText); }

}  // namespace
