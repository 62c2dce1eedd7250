#pragma once
// An advisory, exclusive lock on a lock file, held for the life of the object: processes
// (and plug-in instances in one process) that take it on the same file take turns. The
// lock file is created when missing and left in place. Main thread: the wait is bounded.
#include <chrono>
#include <cstdint>
#include <filesystem>

namespace kit {

class FileLock {
public:
  // Waits at most `wait` for the lock; locked() says whether it was taken.
  FileLock(const std::filesystem::path& path, std::chrono::milliseconds wait);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool locked() const { return handle_ != kNoHandle; }
  // Not taken because another holder kept it for the whole wait (rather than because
  // the lock file cannot be made or the file system has no locks).
  bool busy() const { return busy_; }

private:
  // A file descriptor on POSIX, a HANDLE on Windows (platform file).
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;
  bool busy_ = false;
};

}  // namespace kit
