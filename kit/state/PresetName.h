#pragma once
// Preset names and the file names made from them. A preset file is named by its
// sanitised stem plus ".txt", so no name can reach outside the preset folder, and the
// same stem is a valid file name on every platform.
#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

// Longest stem in bytes; longer names are cut (file systems allow 255 for the whole name).
inline constexpr std::size_t kMaxPresetStemBytes = 128;

// Keeps the well-formed UTF-8 characters of the name except control characters and
// < > : " / \ | ? *, cuts to kMaxPresetStemBytes on a character boundary, then
// trims spaces and dots at the end and the start. A Windows device name (CON, NUL,
// COM1, ... also with an extension) gives an empty stem on every platform.
std::string sanitizePresetName(std::string_view name);

// Why a name gives no stem: nothing a file name can hold is left once made safe (an
// empty name, "???", "..."), or what is left is a Windows device name ("CON", "nul.txt").
enum class PresetNameProblem { none, nothingLeft, deviceName };
PresetNameProblem presetNameProblem(std::string_view name);

// A name that is stored and shown as it is: no control byte (it would add lines to the
// state text and the favourites file).
bool hasControlByte(std::string_view name);

// The name with its control bytes left out.
std::string withoutControlBytes(std::string_view name);

}  // namespace kit
