#pragma once
// libdbus-1, opened at run time (no build dependency, nothing loaded until a dialog
// needs it): the calls the portal dialog makes, declared from the library's C ABI.
// POSIX files only; main thread.
#include <cstdint>

namespace kit::ui {

struct DBusConnection;
struct DBusMessage;

// The library's DBusError: two texts, a word of flags and a pointer.
struct DBusError {
  const char* name;
  const char* message;
  unsigned int flags;
  void* padding;
};

// The library's iterator is 72 bytes of private fields on 64-bit systems.
struct alignas(8) DBusMessageIter {
  unsigned char opaque[128];
};

using dbus_bool_t = uint32_t;

namespace dbus {
constexpr int typeString = 's', typeObjectPath = 'o', typeBoolean = 'b', typeUint32 = 'u', typeArray = 'a',
              typeVariant = 'v', typeStruct = 'r', typeDictEntry = 'e', typeInvalid = 0;
constexpr int messageMethodCall = 1, messageMethodReturn = 2, messageError = 3, messageSignal = 4;
}  // namespace dbus

struct DBusLibrary {
  void (*error_init)(DBusError*);
  void (*error_free)(DBusError*);
  dbus_bool_t (*error_is_set)(const DBusError*);
  DBusConnection* (*connection_open_private)(const char* address, DBusError*);
  dbus_bool_t (*bus_register)(DBusConnection*, DBusError*);
  const char* (*bus_get_unique_name)(DBusConnection*);
  void (*bus_add_match)(DBusConnection*, const char* rule, DBusError*);
  int (*bus_request_name)(DBusConnection*, const char* name, unsigned int flags, DBusError*);
  void (*connection_set_exit_on_disconnect)(DBusConnection*, dbus_bool_t);
  void (*connection_close)(DBusConnection*);
  void (*connection_unref)(DBusConnection*);
  dbus_bool_t (*connection_get_is_connected)(DBusConnection*);
  dbus_bool_t (*connection_send)(DBusConnection*, DBusMessage*, uint32_t* serial);
  void (*connection_flush)(DBusConnection*);
  dbus_bool_t (*connection_read_write)(DBusConnection*, int timeout);
  DBusMessage* (*connection_pop_message)(DBusConnection*);
  DBusMessage* (*message_new_method_call)(const char* destination, const char* path, const char* interface,
                                          const char* method);
  DBusMessage* (*message_new_method_return)(DBusMessage* call);
  DBusMessage* (*message_new_signal)(const char* path, const char* interface, const char* name);
  DBusMessage* (*message_new_error)(DBusMessage* replyTo, const char* name, const char* message);
  void (*message_unref)(DBusMessage*);
  int (*message_get_type)(DBusMessage*);
  const char* (*message_get_path)(DBusMessage*);
  const char* (*message_get_interface)(DBusMessage*);
  const char* (*message_get_member)(DBusMessage*);
  const char* (*message_get_sender)(DBusMessage*);
  uint32_t (*message_get_reply_serial)(DBusMessage*);
  dbus_bool_t (*message_is_signal)(DBusMessage*, const char* interface, const char* name);
  void (*message_iter_init_append)(DBusMessage*, DBusMessageIter*);
  dbus_bool_t (*message_iter_append_basic)(DBusMessageIter*, int type, const void* value);
  dbus_bool_t (*message_iter_open_container)(DBusMessageIter*, int type, const char* signature,
                                             DBusMessageIter* sub);
  dbus_bool_t (*message_iter_close_container)(DBusMessageIter*, DBusMessageIter* sub);
  dbus_bool_t (*message_iter_init)(DBusMessage*, DBusMessageIter*);
  int (*message_iter_get_arg_type)(DBusMessageIter*);
  void (*message_iter_get_basic)(DBusMessageIter*, void* value);
  void (*message_iter_recurse)(DBusMessageIter*, DBusMessageIter* sub);
  dbus_bool_t (*message_iter_next)(DBusMessageIter*);

  // The library, loaded once on first use and kept; null when it or a call is missing.
  static const DBusLibrary* get();

  // A private connection, registered on the bus, to the session bus the environment
  // names now ("DBUS_SESSION_BUS_ADDRESS", else $XDG_RUNTIME_DIR/bus); never
  // autolaunched, never exiting the process when the bus goes. Null when there is none.
  DBusConnection* openSessionBus() const;
};

}  // namespace kit::ui
