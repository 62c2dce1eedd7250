#pragma once
// A file dialog run by a helper program (zenity, kdialog) found on PATH: started with
// posix_spawn from an argument list (no shell), its standard output read through a pipe
// without blocking, reaped with waitpid (no SIGCHLD handler). POSIX files only.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/desktop/DesktopBridge.h"

namespace kit::ui {

class HelperDialog final : public FileDialog {
public:
  // The program's argument list for an open-file dialog; empty for an unknown program.
  static std::vector<std::string> arguments(std::string_view program, unsigned long parentWindow,
                                            std::string_view filterName, std::string_view filterSpec);
  // Null when the program is not on PATH or cannot be started.
  static std::unique_ptr<HelperDialog> start(const std::vector<std::string>& arguments);
  // A helper still running is killed and reaped.
  ~HelperDialog() override;
  State poll(std::filesystem::path& chosen) override;

private:
  HelperDialog(pid_t pid, int output) : pid_(pid), output_(output) {}
  State answer(bool exitedWell, std::filesystem::path& chosen) const;

  pid_t pid_;
  int output_;  // read end of the helper's standard output; -1 once it ended
  bool reaped_ = false;
  bool exitedWell_ = false;
  std::string text_;
};

}  // namespace kit::ui
