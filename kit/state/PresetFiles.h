#pragma once
// Whole-file reads and atomic whole-file writes for the preset folder (main thread).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

enum class FileReadError { none, missing, unreadable, tooLarge };

// The file's bytes, or nothing when it is not a regular file, cannot be opened or read,
// or is longer than `maxBytes`; `error` (when given) says which.
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::size_t maxBytes,
                                         FileReadError* error = nullptr);

// Writes `bytes` to a temporary file in the same folder, flushes it to the disk and
// renames it over `path`, so that `path` holds either the old or the new content, never
// a part. On any failure the temporary file is removed and the call returns false.
// When `path` is a symbolic link, the file it points to is replaced that way (the
// temporary file is made in that file's folder) and the link stays.
// (Platform file: the flush, the replacing rename and following links differ.)
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// For the platform files: where writeFileAtomically tries next, beside `file` and named
// for the process: ".<name>.<process id>-<n>.tmp", n counting every try. A dot first and
// ".tmp" last: never listed as a preset.
std::filesystem::path nextTemporaryBeside(const std::filesystem::path& file, unsigned long processId);

}  // namespace kit
