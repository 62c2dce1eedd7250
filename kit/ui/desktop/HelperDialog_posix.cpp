/*
 * Runs a file dialog as a child process and reads the chosen path from its standard output.
 * arguments builds the command line, start finds the program on PATH and spawns it with a pipe,
 * and poll collects the output without blocking. Only once the pipe has ended does poll ask for
 * the exit status, and answer then turns text and status into a path or closed. The object owns
 * the read end and the process, and gives both up in its destructor.
 */
#include "kit/ui/desktop/HelperDialog.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace kit::ui {
namespace {

constexpr size_t kMaxAnswerBytes = 64 * 1024;

// The first executable file of that name in PATH's folders.
std::string findOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  // A name with a slash would point past the PATH folders, so it finds nothing.
  if (!path || program.empty() || program.find('/') != std::string::npos) return {};
  std::string_view folders(path);
  while (!folders.empty()) {
    const size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    if (folder.empty()) continue;  // the current folder is never searched
    const std::string candidate = std::string(folder) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// The host's environment without what it injects into its own processes.
std::vector<char*> helperEnvironment() {
  // The entries point into environ and are not copied, so the list is meant to be used at once.
  std::vector<char*> entries;
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "LD_LIBRARY_PATH=", 16) != 0)
      entries.push_back(*e);
  entries.push_back(nullptr);
  return entries;
}

// "*.txt;*.kit" as a list of patterns.
std::vector<std::string> patterns(std::string_view semicolonList) {
  std::vector<std::string> list;
  while (!semicolonList.empty()) {
    const size_t semicolon = semicolonList.find(';');
    const std::string_view one = semicolonList.substr(0, semicolon);
    semicolonList =
        semicolon == std::string_view::npos ? std::string_view() : semicolonList.substr(semicolon + 1);
    if (!one.empty()) list.emplace_back(one);
  }
  return list;
}

std::string joined(const std::vector<std::string>& list) {
  std::string text;
  // Both helpers take patterns separated by spaces: "*.txt;*.kit" ends up as "*.txt *.kit".
  for (const std::string& item : list) text += (text.empty() ? "" : " ") + item;
  return text;
}

}  // namespace

std::vector<std::string> HelperDialog::arguments(std::string_view program, unsigned long parentWindow,
                                                 std::string_view filterName, std::string_view filterSpec) {
  const std::string window = std::to_string(parentWindow);
  const std::string list = joined(patterns(filterSpec));
  if (program == "zenity") {
    std::vector<std::string> args = {"zenity", "--file-selection", "--modal", "--title=Open"};
    if (parentWindow) args.push_back("--attach=" + window);
    if (!list.empty()) args.push_back("--file-filter=" + std::string(filterName) + " | " + list);
    return args;
  }
  if (program == "kdialog") {
    std::vector<std::string> args = {"kdialog", "--title", "Open"};
    if (parentWindow) args.insert(args.end(), {"--attach", window});
    const char* home = std::getenv("HOME");
    // The filter is positional and follows the start folder, so a folder is given even without
    // HOME.
    args.insert(args.end(), {"--getopenfilename", home && *home ? home : "/"});
    if (!list.empty()) args.push_back(std::string(filterName) + " (" + list + ")");
    return args;
  }
  return {};
}

std::unique_ptr<HelperDialog> HelperDialog::start(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return nullptr;
  const std::string program = findOnPath(arguments[0]);
  if (program.empty()) return nullptr;
  int pipeEnds[2] = {-1, -1};
  // Close-on-exec keeps the ends out of other programs the host starts; a stray write end there
  // would hold back the end of the output. The copy made as descriptor 1 does not inherit the
  // flag.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // Borrows the text of arguments, which outlives the spawn.
  for (const std::string& arg : arguments) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp = helperEnvironment();
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The read end reports the end of the output only when no write end is left open, this one
  // included.
  close(pipeEnds[1]);
  if (failed != 0) {
    close(pipeEnds[0]);
    return nullptr;
  }
  fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<HelperDialog>(new HelperDialog(pid, pipeEnds[0]));
}

HelperDialog::~HelperDialog() {
  if (output_ >= 0) close(output_);
  // A reaped pid may already belong to another process, so it must not be killed.
  if (reaped_) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // Dies at once; ECHILD when the host reaps children itself.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
}

FileDialog::State HelperDialog::poll(std::filesystem::path& chosen) {
  while (output_ >= 0) {
    char chunk[4096];
    const ssize_t got = read(output_, chunk, sizeof chunk);
    if (got > 0) {
      if (text_.size() + static_cast<size_t>(got) > kMaxAnswerBytes) text_.clear();  // no path is that long
      text_.append(chunk, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // Nothing to read at the moment, but the helper's end of the pipe is still open.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return State::running;
    close(output_);  // end of the answer
    output_ = -1;
  }
  if (!reaped_) {
    int status = 0;
    const pid_t result = waitpid(pid_, &status, WNOHANG);
    if (result == 0) return State::running;  // output closed, not exited yet
    // Set on failure too, so later polls skip waitpid and repeat the answer from exitedWell_ and
    // text_.
    reaped_ = true;
    if (result < 0 && errno == ECHILD)
      exitedWell_ = !text_.empty();  // reaped by the host: the pipe's answer counts
    else
      exitedWell_ = result == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return answer(exitedWell_, chosen);
}

// One absolute path and a line feed.
FileDialog::State HelperDialog::answer(bool exitedWell, std::filesystem::path& chosen) const {
  std::string_view text(text_);
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  // Only one final line feed was removed: "/tmp/a.kit" with its line feed is taken as that path,
  // while two lines, a relative path or empty text read as closed.
  if (!exitedWell || text.empty() || text.front() != '/' || text.find('\n') != std::string_view::npos ||
      text.find('\0') != std::string_view::npos)
    return State::closed;
  chosen = std::filesystem::path(std::string(text));
  return State::chosen;
}

}  // namespace kit::ui
