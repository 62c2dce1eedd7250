/*
 * Asks the desktop portal over D-Bus for a file and turns its answer into a path. start sends
 * OpenFile, watches for the Response signal and returns with the dialog still open; poll then
 * takes in messages without waiting. It passes the call's answer to reply, which settles the path
 * of the request object, and the signal from that path to response, which reads the file. call_ is
 * nonzero until the reply, and answered_ marks the end: from then on poll says closed and the
 * destructor sends no Close.
 */
#include "kit/ui/desktop/PortalDialog.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kit/ui/desktop/DBusLibrary.h"
#include "kit/ui/desktop/UriList.h"

namespace kit::ui {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
// A portal answers the call at once (the dialog itself may take any time).
constexpr auto kCallTimeout = std::chrono::seconds(10);

// Appends {key: variant of one basic value}.
void appendEntry(const DBusLibrary& d, DBusMessageIter& dict, const char* key, int type,
                 const char* signature, const void* value) {
  // A container must be closed before the one around it, and the parent must not be appended to in
  // between. value points to the basic value, so for a string it is the address of a char pointer.
  DBusMessageIter entry, variant;
  d.message_iter_open_container(&dict, dbus::typeDictEntry, nullptr, &entry);
  d.message_iter_append_basic(&entry, dbus::typeString, &key);
  d.message_iter_open_container(&entry, dbus::typeVariant, signature, &variant);
  d.message_iter_append_basic(&variant, type, value);
  d.message_iter_close_container(&entry, &variant);
  d.message_iter_close_container(&dict, &entry);
}

// filters: a(sa(us)), one filter of glob patterns (kind 0).
void appendFilters(const DBusLibrary& d, DBusMessageIter& dict, const std::string& name,
                   std::string_view filterPatterns) {
  DBusMessageIter entry, variant, filters, filter, patterns, pattern;
  const char* key = "filters";
  // libdbus wants no signature for dict entries and structs, as their content follows from the
  // parent, but does want one for arrays and variants.
  d.message_iter_open_container(&dict, dbus::typeDictEntry, nullptr, &entry);
  d.message_iter_append_basic(&entry, dbus::typeString, &key);
  d.message_iter_open_container(&entry, dbus::typeVariant, "a(sa(us))", &variant);
  d.message_iter_open_container(&variant, dbus::typeArray, "(sa(us))", &filters);
  d.message_iter_open_container(&filters, dbus::typeStruct, nullptr, &filter);
  const char* label = name.c_str();
  d.message_iter_append_basic(&filter, dbus::typeString, &label);
  d.message_iter_open_container(&filter, dbus::typeArray, "(us)", &patterns);
  // Each pattern becomes one (kind, text) pair: "*.txt;*.kit" gives (0, "*.txt") and (0, "*.kit");
  // empty pieces, as after a final semicolon, are skipped.
  while (!filterPatterns.empty()) {
    const size_t semicolon = filterPatterns.find(';');
    const std::string glob(filterPatterns.substr(0, semicolon));
    filterPatterns =
        semicolon == std::string_view::npos ? std::string_view() : filterPatterns.substr(semicolon + 1);
    if (glob.empty()) continue;
    const uint32_t kind = 0;
    const char* text = glob.c_str();
    d.message_iter_open_container(&patterns, dbus::typeStruct, nullptr, &pattern);
    d.message_iter_append_basic(&pattern, dbus::typeUint32, &kind);
    d.message_iter_append_basic(&pattern, dbus::typeString, &text);
    d.message_iter_close_container(&patterns, &pattern);
  }
  d.message_iter_close_container(&filter, &patterns);
  d.message_iter_close_container(&filters, &filter);
  d.message_iter_close_container(&variant, &filters);
  d.message_iter_close_container(&entry, &variant);
  d.message_iter_close_container(&dict, &entry);
}

// The request path the portal will use: the sender's unique name without ':' and with
// '.' as '_', then the token (known before the call, so the answer cannot be missed).
std::string requestPath(const char* uniqueName, const std::string& token) {
  // For example ":1.42" with token "kit77_0" gives
  // /org/freedesktop/portal/desktop/request/1_42/kit77_0.
  std::string sender = uniqueName ? uniqueName : "";
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// The first string of results["uris"].
std::string firstUri(const DBusLibrary& d, DBusMessageIter& results) {
  if (d.message_iter_get_arg_type(&results) != dbus::typeArray) return {};
  DBusMessageIter entries;
  d.message_iter_recurse(&results, &entries);
  // After the last entry the iterator has no type left, which ends the loop.
  while (d.message_iter_get_arg_type(&entries) == dbus::typeDictEntry) {
    DBusMessageIter entry;
    d.message_iter_recurse(&entries, &entry);
    const char* key = nullptr;
    if (d.message_iter_get_arg_type(&entry) == dbus::typeString) d.message_iter_get_basic(&entry, &key);
    if (key && std::strcmp(key, "uris") == 0 && d.message_iter_next(&entry) &&
        d.message_iter_get_arg_type(&entry) == dbus::typeVariant) {
      DBusMessageIter variant, uris;
      d.message_iter_recurse(&entry, &variant);
      if (d.message_iter_get_arg_type(&variant) != dbus::typeArray) return {};
      d.message_iter_recurse(&variant, &uris);
      if (d.message_iter_get_arg_type(&uris) != dbus::typeString) return {};
      const char* uri = nullptr;
      d.message_iter_get_basic(&uris, &uri);
      // The text belongs to the message, so it is copied into the returned string before the
      // message is released.
      return uri ? uri : "";
    }
    d.message_iter_next(&entries);
  }
  return {};
}

}  // namespace

std::unique_ptr<PortalDialog> PortalDialog::start(unsigned long parentWindow, std::string_view filterName,
                                                  std::string_view filterSpec) {
  const DBusLibrary* d = DBusLibrary::get();
  if (!d) return nullptr;
  DBusConnection* connection = d->openSessionBus();
  if (!connection) return nullptr;

  static std::atomic<unsigned> counter{0};
  // The process id and the counter keep tokens apart between processes and between dialogs of this
  // one.
  const std::string token = "kit" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  const std::string handle = requestPath(d->bus_get_unique_name(connection), token);
  DBusMessage* call =
      d->message_new_method_call(kPortal, kPortalPath, "org.freedesktop.portal.FileChooser", "OpenFile");
  uint32_t serial = 0;
  if (call) {
    char window[32] = "";
    // Window 60817415 becomes x11:3a00007; without a window the text stays empty, which means no
    // parent.
    if (parentWindow) std::snprintf(window, sizeof window, "x11:%lx", parentWindow);
    const char* parent = window;
    const char* title = "Open";
    DBusMessageIter args, options;
    d->message_iter_init_append(call, &args);
    d->message_iter_append_basic(&args, dbus::typeString, &parent);
    d->message_iter_append_basic(&args, dbus::typeString, &title);
    d->message_iter_open_container(&args, dbus::typeArray, "{sv}", &options);
    const char* tokenText = token.c_str();
    appendEntry(*d, options, "handle_token", dbus::typeString, "s", &tokenText);
    // libdbus reads a boolean as a 32-bit value, so a C++ bool would be too small here.
    const dbus_bool_t modal = 1;
    appendEntry(*d, options, "modal", dbus::typeBoolean, "b", &modal);
    if (!filterSpec.empty()) appendFilters(*d, options, std::string(filterName), filterSpec);
    d->message_iter_close_container(&args, &options);
    // serial stays 0 when the message could not be created or sent, so one test below covers both.
    if (!d->connection_send(connection, call, &serial)) serial = 0;
    // Sending takes its own reference, so ours is dropped either way.
    d->message_unref(call);
  }
  if (!serial) {
    // A private connection must be closed before its last reference goes.
    d->connection_close(connection);
    d->connection_unref(connection);
    return nullptr;
  }
  std::unique_ptr<PortalDialog> dialog(new PortalDialog(connection, serial, handle));
  dialog->watch(handle);
  // With no error pointer the match rule is only queued; the flush sends it along with the call.
  d->connection_flush(connection);
  return dialog;
}

PortalDialog::PortalDialog(DBusConnection* connection, uint32_t call, std::string handle)
    : connection_(connection),
      call_(call),
      calledAt_(std::chrono::steady_clock::now()),
      handle_(std::move(handle)) {}

// May run twice, for the predicted path and for the one the reply names. The first rule stays, and
// poll compares the path with handle_ to ignore signals from elsewhere.
void PortalDialog::watch(const std::string& handle) {
  const DBusLibrary& d = *DBusLibrary::get();
  const std::string rule =
      "type='signal',interface='" + std::string(kRequest) + "',member='Response',path='" + handle + "'";
  d.bus_add_match(connection_, rule.c_str(), nullptr);  // no error wanted: sent, not awaited
}

PortalDialog::~PortalDialog() {
  const DBusLibrary& d = *DBusLibrary::get();
  if (!answered_ && !handle_.empty() && d.connection_get_is_connected(connection_)) {
    if (DBusMessage* close = d.message_new_method_call(kPortal, handle_.c_str(), kRequest, "Close")) {
      d.connection_send(connection_, close, nullptr);
      d.message_unref(close);
      // Close must be written out before the connection goes, or it would be lost in the queue.
      d.connection_flush(connection_);
    }
  }
  d.connection_close(connection_);
  d.connection_unref(connection_);
}

PortalDialog::State PortalDialog::poll(std::filesystem::path& chosen) {
  const DBusLibrary& d = *DBusLibrary::get();
  if (answered_) return State::closed;
  d.connection_read_write(connection_, 0);
  while (DBusMessage* message = d.connection_pop_message(connection_)) {
    State state = State::running;
    const int type = d.message_get_type(message);
    // Only the message that answers our serial counts, and only while call_ is set.
    if (call_ && (type == dbus::messageMethodReturn || type == dbus::messageError) &&
        d.message_get_reply_serial(message) == call_)
      state = reply(message);
    else if (d.message_is_signal(message, kRequest, "Response") && d.message_get_path(message) &&
             handle_ == d.message_get_path(message))
      state = response(message, chosen);
    // Popped messages are ours to release; this comes before the return so that a final answer is
    // released too.
    d.message_unref(message);
    if (state != State::running) return state;
  }
  const bool silent = call_ && std::chrono::steady_clock::now() - calledAt_ > kCallTimeout;
  if (silent || !d.connection_get_is_connected(connection_)) {
    answered_ = true;
    // Lost before the reply, the portal counts as missing and another dialog may run; lost after
    // it, the user may have seen this dialog, so it ends as closed.
    return call_ ? State::unavailable : State::closed;
  }
  return State::running;
}

// OpenFile's reply: the request object, or an error when no portal takes the call.
PortalDialog::State PortalDialog::reply(DBusMessage* message) {
  const DBusLibrary& d = *DBusLibrary::get();
  call_ = 0;
  if (d.message_get_type(message) != dbus::messageMethodReturn) {
    answered_ = true;
    handle_.clear();
    return State::unavailable;
  }
  DBusMessageIter args;
  const char* path = nullptr;
  // A reply without an object path leaves the predicted handle in force.
  if (d.message_iter_init(message, &args) && d.message_iter_get_arg_type(&args) == dbus::typeObjectPath)
    d.message_iter_get_basic(&args, &path);
  // Older portals choose another path than the one asked for.
  if (path && handle_ != path) {
    handle_ = path;
    watch(handle_);
  }
  return State::running;
}

// Response(u code, a{sv} results): 0 chosen, 1 cancelled, 2 failed.
PortalDialog::State PortalDialog::response(DBusMessage* signal, std::filesystem::path& chosen) {
  const DBusLibrary& d = *DBusLibrary::get();
  // Set before the checks, so a malformed answer ends the dialog as well.
  answered_ = true;
  DBusMessageIter args;
  uint32_t code = 2;
  if (!d.message_iter_init(signal, &args) || d.message_iter_get_arg_type(&args) != dbus::typeUint32)
    return State::closed;
  d.message_iter_get_basic(&args, &code);
  if (code != 0 || !d.message_iter_next(&args)) return State::closed;
  // Only the first URI is used; an empty path ends the dialog as closed although the code was 0.
  const std::string path = filePathOfUri(firstUri(d, args));
  if (path.empty()) return State::closed;
  chosen = std::filesystem::path(path);
  return State::chosen;
}

}  // namespace kit::ui
