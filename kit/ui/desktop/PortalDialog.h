#pragma once
// The XDG desktop portal's FileChooser.OpenFile on a private connection of our own to
// the session bus (never a connection the host shares), polled without blocking: the
// call's reply gives the request object, whose Response signal brings the URIs.
// POSIX files only; main thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kit::ui {

struct DBusConnection;
struct DBusMessage;

class PortalDialog {
public:
  enum class State { running, chosen, closed, unavailable };
  // Null without libdbus or a session bus, or when the call cannot be sent.
  static std::unique_ptr<PortalDialog> start(unsigned long parentWindow, std::string_view filterName,
                                             std::string_view filterSpec);
  // A request still open is closed (Request.Close), then the connection.
  ~PortalDialog();
  PortalDialog(const PortalDialog&) = delete;
  PortalDialog& operator=(const PortalDialog&) = delete;

  // unavailable: the portal is not there (the call failed), so another dialog may run.
  State poll(std::filesystem::path& chosen);

private:
  PortalDialog(DBusConnection* connection, uint32_t call, std::string handle);
  void watch(const std::string& handle);
  State reply(DBusMessage* message);
  State response(DBusMessage* signal, std::filesystem::path& chosen);

  DBusConnection* connection_;
  uint32_t call_;  // the call's serial until its reply; 0 after
  std::chrono::steady_clock::time_point calledAt_;
  std::string handle_;  // the request object
  bool answered_ = false;
};

}  // namespace kit::ui
