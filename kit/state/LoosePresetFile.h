#pragma once
// A preset file named by its path rather than by a name in the preset folder: dropped on
// the editor, chosen in the file dialog or listed by a host's preset index. It must be a
// "<stem>.txt" state text of at most kMaxStateBytes (".txt" in any letter case); its
// stem is the preset name.
#include <filesystem>
#include <string>
#include <string_view>

#include "kit/state/PresetLibrary.h"

namespace kit {

struct LoosePresetFile {
  std::string name;  // the file's stem (UTF-8)
  std::string text;
  PresetFileError error = PresetFileError::none;
};

// The stem as a preset name, or empty when the path does not end in ".txt" (in any
// letter case) or the stem is empty, not UTF-8 or holds control bytes.
std::string loosePresetName(const std::filesystem::path& path);

LoosePresetFile readLoosePresetFile(const std::filesystem::path& path);

// A cheap look while a drag hovers: a preset name and the state header at the start of
// the file (which is read no further).
bool looksLikePresetFile(const std::filesystem::path& path);

}  // namespace kit
