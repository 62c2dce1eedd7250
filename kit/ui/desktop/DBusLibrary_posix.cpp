/*
 * Loads libdbus at run time and opens private session bus connections through it. The first get
 * runs load, which fills one static table of function pointers by name, and later calls return the
 * same result. openSessionBus is called on that table, so it can rely on each pointer being set.
 */
#include "kit/ui/desktop/DBusLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace kit::ui {
namespace {

// F is deduced from the table's field, so the symbol takes the type declared there; nothing checks
// that the declaration matches the library. A new call needs both a field in the header and a bind
// line in load.
template <typename F>
bool bind(void* library, F& function, const char* name) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

const DBusLibrary* load() {
  // Never closed: the library keeps process-wide state once used.
  void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  // Static, because the pointer handed out must stay valid after load returns.
  static DBusLibrary d{};
  // The chain stops at the first missing symbol and leaves the later fields null, which is why a
  // partly filled table is never returned.
  const bool ok =
      bind(library, d.error_init, "dbus_error_init") && bind(library, d.error_free, "dbus_error_free") &&
      bind(library, d.error_is_set, "dbus_error_is_set") &&
      bind(library, d.connection_open_private, "dbus_connection_open_private") &&
      bind(library, d.bus_register, "dbus_bus_register") &&
      bind(library, d.bus_get_unique_name, "dbus_bus_get_unique_name") &&
      bind(library, d.bus_add_match, "dbus_bus_add_match") &&
      bind(library, d.bus_request_name, "dbus_bus_request_name") &&
      bind(library, d.connection_set_exit_on_disconnect, "dbus_connection_set_exit_on_disconnect") &&
      bind(library, d.connection_close, "dbus_connection_close") &&
      bind(library, d.connection_unref, "dbus_connection_unref") &&
      bind(library, d.connection_get_is_connected, "dbus_connection_get_is_connected") &&
      bind(library, d.connection_send, "dbus_connection_send") &&
      bind(library, d.connection_flush, "dbus_connection_flush") &&
      bind(library, d.connection_read_write, "dbus_connection_read_write") &&
      bind(library, d.connection_pop_message, "dbus_connection_pop_message") &&
      bind(library, d.message_new_method_call, "dbus_message_new_method_call") &&
      bind(library, d.message_new_method_return, "dbus_message_new_method_return") &&
      bind(library, d.message_new_signal, "dbus_message_new_signal") &&
      bind(library, d.message_new_error, "dbus_message_new_error") &&
      bind(library, d.message_unref, "dbus_message_unref") &&
      bind(library, d.message_get_type, "dbus_message_get_type") &&
      bind(library, d.message_get_path, "dbus_message_get_path") &&
      bind(library, d.message_get_interface, "dbus_message_get_interface") &&
      bind(library, d.message_get_member, "dbus_message_get_member") &&
      bind(library, d.message_get_sender, "dbus_message_get_sender") &&
      bind(library, d.message_get_reply_serial, "dbus_message_get_reply_serial") &&
      bind(library, d.message_is_signal, "dbus_message_is_signal") &&
      bind(library, d.message_iter_init_append, "dbus_message_iter_init_append") &&
      bind(library, d.message_iter_append_basic, "dbus_message_iter_append_basic") &&
      bind(library, d.message_iter_open_container, "dbus_message_iter_open_container") &&
      bind(library, d.message_iter_close_container, "dbus_message_iter_close_container") &&
      bind(library, d.message_iter_init, "dbus_message_iter_init") &&
      bind(library, d.message_iter_get_arg_type, "dbus_message_iter_get_arg_type") &&
      bind(library, d.message_iter_get_basic, "dbus_message_iter_get_basic") &&
      bind(library, d.message_iter_recurse, "dbus_message_iter_recurse") &&
      bind(library, d.message_iter_next, "dbus_message_iter_next");
  return ok ? &d : nullptr;
}

}  // namespace

DBusConnection* DBusLibrary::openSessionBus() const {
  std::string address;
  // A non-empty variable wins outright: if its address does not connect, the runtime directory is
  // not tried.
  if (const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS"); named && *named) {
    address = named;
  } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    // With XDG_RUNTIME_DIR set to /run/user/1000 the address becomes unix:path=/run/user/1000/bus,
    // but only if a socket exists there. Otherwise the address stays empty and the function
    // returns null before libdbus is asked.
    if (stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) address = "unix:path=" + socket;
  }
  if (address.empty()) return nullptr;
  DBusError error;
  error_init(&error);
  // Private, so closing this connection does not disturb other users of libdbus in the process. On
  // success the caller takes it over and has to close it and then unref it.
  DBusConnection* connection = connection_open_private(address.c_str(), &error);
  error_free(&error);
  if (!connection) return nullptr;
  connection_set_exit_on_disconnect(connection, 0);  // a lost bus must not end the host
  error_init(&error);
  const bool registered = bus_register(connection, &error) != 0;
  error_free(&error);
  if (registered) return connection;
  // A private connection must be closed before its last reference is dropped; unref alone does not
  // disconnect it.
  connection_close(connection);
  connection_unref(connection);
  return nullptr;
}

const DBusLibrary* DBusLibrary::get() {
  // Initialised on the first call only, so a failed load is remembered too: null stays the answer
  // for the life of the process, even if the library is installed later.
  static const DBusLibrary* library = load();
  return library;
}

}  // namespace kit::ui
