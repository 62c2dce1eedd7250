#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kit/state/PresetFiles.h"

namespace kit {

namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Flushes the folder entry of the rename; best effort, some file systems refuse it.
void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  (void)::close(fd);
}

// The file a chain of symbolic links ends at, which need not exist yet; the path itself
// when it is no link. Nothing for a chain longer than the kernel follows (a loop).
std::optional<std::filesystem::path> linkTarget(std::filesystem::path path) {
  for (int links = 0; links < 40; ++links) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) return std::nullopt;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::nullopt;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& linkOrFile, std::string_view bytes) {
  // A link stays a link: the file it points to is replaced, from its own folder.
  const std::optional<std::filesystem::path> target = linkTarget(linkOrFile);
  if (!target) return false;
  const std::filesystem::path& path = *target;
  const std::filesystem::path folder = path.parent_path();
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = nextTemporaryBeside(path, static_cast<unsigned long>(::getpid()));
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    (void)::unlink(temporary.c_str());
    return false;
  }
  syncFolder(folder.empty() ? std::filesystem::path(".") : folder);
  return true;
}

}  // namespace kit
