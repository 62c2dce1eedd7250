/*
 * Locks a whole file exclusively through the Windows API, retrying without blocking until a
 * deadline. The constructor stores the handle only once the lock is held and otherwise closes it,
 * so the destructor has just a held lock to release.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <thread>

#include "kit/state/FileLock.h"

namespace kit {

// LockFileEx locks belong to the handle, so two handles of one process exclude each
// other like two processes do.
FileLock::FileLock(const std::filesystem::path& path, std::chrono::milliseconds wait) {
  // Full sharing lets other holders open the file too, so they meet the lock and wait instead of
  // failing here.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::microseconds(100);
  for (;;) {
    OVERLAPPED whole{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                   &whole)) {
      handle_ = reinterpret_cast<std::intptr_t>(file);
      return;
    }
    if (GetLastError() != ERROR_LOCK_VIOLATION) break;
    // Checked after the attempt, so a wait of zero still tries once.
    if (std::chrono::steady_clock::now() >= deadline) {
      busy_ = true;
      break;
    }
    std::this_thread::sleep_for(pause);
    // Pauses double from 100 microseconds up to 5000.
    pause = std::min(pause * 2, std::chrono::microseconds(5000));
  }
  CloseHandle(file);
}

FileLock::~FileLock() {
  if (locked()) CloseHandle(reinterpret_cast<HANDLE>(handle_));  // closing releases the lock
}

}  // namespace kit
