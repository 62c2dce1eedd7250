#pragma once
// Runs a command line through the shell as a user would, for the tests of the command-line
// tools: standard input from /dev/null, standard output and error captured through two
// files in a folder of the test (removed afterwards) and returned as text.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kit::test {

struct ToolRun {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out, err;
};

// text as one word for the shell, in single quotes.
inline std::string shellQuoted(const std::string& text) {
  std::string q = "'";
  for (const char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A file's whole contents, or empty when it cannot be read: what a tool wrote.
inline std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

inline ToolRun runTool(const std::string& commandLine, const std::filesystem::path& folder) {
  const std::filesystem::path out = folder / ".stdout", err = folder / ".stderr";
  const std::string command =
      commandLine + " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string()) + " </dev/null";
  const int status = std::system(command.c_str());
  const auto text = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  ToolRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, text(out), text(err)};
  std::error_code ignored;
  std::filesystem::remove(out, ignored);
  std::filesystem::remove(err, ignored);
  return r;
}

}  // namespace kit::test
