/*
 * Reads whole files under a size cap and makes the temporary names that the platform writers try.
 * The reader sorts failures into kinds, so that callers can tell a missing file from one that is
 * there but cannot be used.
 */
#include "kit/state/PresetFiles.h"

#include <atomic>
#include <fstream>
#include <string>
#include <system_error>

namespace kit {

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::size_t maxBytes,
                                         FileReadError* error) {
  const auto fail = [error](FileReadError why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::error_code code;
  const std::filesystem::file_status status = std::filesystem::status(path, code);
  // Tested before `code`, which a missing file may set as well.
  if (status.type() == std::filesystem::file_type::not_found) return fail(FileReadError::missing);
  if (code || status.type() != std::filesystem::file_type::regular) return fail(FileReadError::unreadable);
  std::ifstream file(path, std::ios::binary);
  if (!file) return fail(FileReadError::unreadable);
  std::string bytes;
  char chunk[4096];
  // Read in chunks rather than trusting the size on disk: the file may grow meanwhile.
  while (file) {
    file.read(chunk, sizeof chunk);
    const auto count = static_cast<std::size_t>(file.gcount());
    // Checked before appending, so `bytes` never outgrows the cap; a file of exactly maxBytes
    // passes.
    if (bytes.size() + count > maxBytes) return fail(FileReadError::tooLarge);
    bytes.append(chunk, count);
  }
  // The last short read sets the eof and fail bits, so only bad() means an error.
  if (file.bad()) return fail(FileReadError::unreadable);
  if (error) *error = FileReadError::none;
  return bytes;
}

std::filesystem::path nextTemporaryBeside(const std::filesystem::path& file, unsigned long processId) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path name = ".";
  name += file.filename();
  name += ".";
  name += std::to_string(processId);
  name += "-";
  // The first call for "Bass.txt" in process 812 gives ".Bass.txt.812-0.tmp".
  name += std::to_string(counter++);
  name += ".tmp";
  return file.parent_path() / name;
}

}  // namespace kit
