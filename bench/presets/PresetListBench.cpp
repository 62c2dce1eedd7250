// Listing a preset folder of 10 000 user presets and building the browser's entries
// from it (main thread, on every browser refresh and preset step), and one star in it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kit/state/PresetLibrary.h"
#include "product/FactoryPresets.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPresets = 10000;

// A folder of kPresets preset files, every tenth a favourite; made once, removed at exit.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("kit-preset-bench-" + std::to_string(::getpid()));
  Folder() {
    fs::create_directories(path);
    std::ofstream favourites(path / "favourites.list", std::ios::binary);
    for (int i = 0; i < kPresets; ++i) {
      const std::string name = "User Preset " + std::to_string(i);
      std::ofstream(path / (name + ".txt"), std::ios::binary)
          << "kit-state 1\nfrequency=" << 40 + i % 160 << "\n";
      if (i % 10 == 0) favourites << name << "\n";
    }
  }
  ~Folder() { fs::remove_all(path); }
};

const Folder& folder() {
  static const Folder made;
  return made;
}

void listUserPresets(benchmark::State& state) {
  const kit::PresetLibrary library(folder().path);
  for (auto _ : state) {
    const std::vector<std::string> names = library.listUserPresets();
    if (names.size() != kPresets) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(names.data());
  }
  state.SetItemsProcessed(state.iterations() * kPresets);
}
BENCHMARK(listUserPresets)->Unit(benchmark::kMillisecond);

void presetEntries(benchmark::State& state) {
  const kit::PresetLibrary library(folder().path);
  for (auto _ : state) {
    const std::vector<kit::PresetEntry> entries = library.presetEntries(qor::dunloFactoryPresets());
    if (entries.size() != kPresets + 15) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetItemsProcessed(state.iterations() * (kPresets + 15));
}
BENCHMARK(presetEntries)->Unit(benchmark::kMillisecond);

void filterEntries(benchmark::State& state) {
  const kit::PresetLibrary library(folder().path);
  const std::vector<kit::PresetEntry> entries = library.presetEntries(qor::dunloFactoryPresets());
  const kit::PresetFilter filter{"preset 9", "", true};
  for (auto _ : state) benchmark::DoNotOptimize(kit::filterPresetEntries(entries, filter).size());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(entries.size()));
}
BENCHMARK(filterEntries)->Unit(benchmark::kMillisecond);

// One click on a star with 1 000 favourites: lock, read the file, replace it (with its
// flush to the disk) and release.
void setFavourite(benchmark::State& state) {
  kit::PresetLibrary library(folder().path);
  bool on = true;
  for (auto _ : state) {
    if (!library.setFavourite("Starred In The Bench", on)) state.SkipWithError("star refused");
    on = !on;
  }
}
BENCHMARK(setFavourite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
