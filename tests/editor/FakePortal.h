#pragma once
// A private session bus (Debian's dbus-daemon with a minimal configuration, no service
// activation) and a fake desktop portal on it that records each OpenFile call and
// answers as told. Both live in the test process; the portal answers in pump().
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/ui/desktop/DBusLibrary.h"

namespace kit::editortest {

class PrivateBus {
public:
  explicit PrivateBus(const std::filesystem::path& folder);  // sets DBUS_SESSION_BUS_ADDRESS
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  bool running() const { return !address_.empty(); }

private:
  pid_t pid_ = 0;
  std::string address_;
};

class FakePortal {
public:
  enum class Answer { chosen, cancel, error, silence, refuseCall };
  FakePortal();  // on the session bus of DBUS_SESSION_BUS_ADDRESS
  ~FakePortal();
  FakePortal(const FakePortal&) = delete;
  FakePortal& operator=(const FakePortal&) = delete;
  bool ready() const { return connection_ != nullptr; }

  Answer answer = Answer::chosen;
  std::string chosenUri = "file:///tmp/chosen.txt";

  struct Call {
    std::string parentWindow, title, handleToken, filters;  // filters as "name:kind,pattern;..."
    bool modal = false;
    std::string handle;  // the request object it was given
  };
  std::vector<Call> calls;
  std::vector<std::string> closed;  // request objects closed by the caller

  void pump();

private:
  void openFile(ui::DBusMessage* message);
  void respond(const std::string& handle, uint32_t code);

  const ui::DBusLibrary* d_ = nullptr;
  ui::DBusConnection* connection_ = nullptr;
};

}  // namespace kit::editortest
