/*
 * Plays the desktop's file chooser portal on a D-Bus session bus that belongs to the test.
 * PrivateBus starts a dbus-daemon and puts its address in the environment, so it has to come
 * before anything that connects to the session bus. FakePortal takes the portal's name there and
 * works only inside pump(), on the caller's thread: an OpenFile call is unpacked, recorded in
 * calls and answered as the answer field says, and a Close is noted in closed. The reply carries
 * just the request's path; the outcome follows as a Response signal on that path.
 */
#include "tests/editor/FakePortal.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace kit::editortest {

using namespace kit::ui;

// The folder must exist already, as the stream creates no directories. If the pipe or the spawn
// fails, the constructor returns early and the environment keeps its old bus address.
PrivateBus::PrivateBus(const std::filesystem::path& folder) {
  const std::filesystem::path config = folder / "bus.conf";
  // The stream is a temporary, closed at the end of this statement, so the daemon finds a complete
  // file.
  std::ofstream(config) << "<busconfig><type>session</type><listen>unix:dir=" << folder.string()
                        << "</listen><policy context=\"default\"><allow send_destination=\"*\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  int ends[2];
  if (pipe(ends) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipe's write end becomes the child's standard output, descriptor 1, which is where
  // --print-address=1 writes.
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  const std::string configArg = "--config-file=" + config.string();
  // With --nofork the daemon stays the process that was spawned, so pid_ is the one the destructor
  // has to stop.
  char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(configArg.c_str()),
                  const_cast<char*>("--nofork"), const_cast<char*>("--print-address=1"), nullptr};
  const int failed = posix_spawn(&pid_, "/usr/bin/dbus-daemon", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go, or the read below would never see the end of the
  // pipe if the daemon quit without printing an address.
  close(ends[1]);
  if (failed) {
    close(ends[0]);
    // A failed spawn leaves the pid unspecified; zero tells the destructor that there is nothing
    // to stop.
    pid_ = 0;
    return;
  }
  // Blocks until the daemon has printed its address line, so the constructor also waits for the
  // daemon to start. If the pipe ends with nothing read, the address stays empty and the
  // environment is left alone.
  char c = 0;
  while (read(ends[0], &c, 1) == 1 && c != '\n') address_ += c;
  close(ends[0]);
  if (!address_.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

// The check for zero matters, since kill(0, ...) would signal the test's whole process group.
// Waiting afterwards reaps the child and makes sure it is gone.
PrivateBus::~PrivateBus() {
  if (!pid_) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

namespace {

// Gives the value under the iterator as text and doesn't advance, so callers step on themselves. A
// uint32 of 7 becomes "7" and a true boolean "1"; D-Bus booleans fill 32 bits in libdbus, so both
// fit the same variable. Other types give "?".
std::string basic(const DBusLibrary& d, DBusMessageIter& it) {
  const int type = d.message_iter_get_arg_type(&it);
  if (type == dbus::typeString || type == dbus::typeObjectPath) {
    const char* text = nullptr;
    d.message_iter_get_basic(&it, &text);
    return text ? text : "";
  }
  if (type == dbus::typeUint32 || type == dbus::typeBoolean) {
    uint32_t value = 0;
    d.message_iter_get_basic(&it, &value);
    return std::to_string(value);
  }
  return "?";
}

// a(sa(us)) as "name:kind,pattern;kind,pattern|name:..."
std::string filtersText(const DBusLibrary& d, DBusMessageIter& array) {
  // A filter "Audio" with the patterns (0, "*.wav") and (0, "*.flac") becomes
  // "Audio:0,*.wav;0,*.flac". Both loops end when the iterator no longer stands on a struct, so an
  // empty array gives an empty text.
  std::string text;
  DBusMessageIter filters;
  d.message_iter_recurse(&array, &filters);
  while (d.message_iter_get_arg_type(&filters) == dbus::typeStruct) {
    DBusMessageIter filter, patterns;
    d.message_iter_recurse(&filters, &filter);
    if (!text.empty()) text += "|";
    text += basic(d, filter) + ":";
    d.message_iter_next(&filter);
    d.message_iter_recurse(&filter, &patterns);
    bool first = true;
    while (d.message_iter_get_arg_type(&patterns) == dbus::typeStruct) {
      DBusMessageIter pattern;
      d.message_iter_recurse(&patterns, &pattern);
      if (!first) text += ';';
      text += basic(d, pattern);
      text += ',';
      d.message_iter_next(&pattern);
      text += basic(d, pattern);
      first = false;
      d.message_iter_next(&patterns);
    }
    d.message_iter_next(&filters);
  }
  return text;
}

}  // namespace

FakePortal::FakePortal() : d_(DBusLibrary::get()) {
  if (!d_) return;
  connection_ = d_->openSessionBus();
  if (!connection_) return;
  DBusError error;
  d_->error_init(&error);
  const int primaryOwner = 1;
  // Only an answer of 1 makes this connection the name's owner. With any other, calls to the
  // portal wouldn't arrive here, so the connection is given up and the null pointer turns pump()
  // and the destructor into no-ops.
  const int owner = d_->bus_request_name(connection_, "org.freedesktop.portal.Desktop", 0, &error);
  if (owner != primaryOwner) {
    d_->connection_close(connection_);
    d_->connection_unref(connection_);
    connection_ = nullptr;
  }
  d_->error_free(&error);
}

FakePortal::~FakePortal() {
  if (!connection_) return;
  // libdbus wants a private connection closed before its last reference is dropped.
  d_->connection_close(connection_);
  d_->connection_unref(connection_);
}

void FakePortal::pump() {
  if (!connection_) return;
  // A timeout of 0 moves whatever is ready and returns, so pumping never waits for a client.
  d_->connection_read_write(connection_, 0);
  while (DBusMessage* message = d_->connection_pop_message(connection_)) {
    if (d_->message_get_type(message) == dbus::messageMethodCall) {
      // The getters return null for a header field the message lacks, and a std::string must not
      // be built from null.
      const std::string member = d_->message_get_member(message) ? d_->message_get_member(message) : "";
      const std::string interface =
          d_->message_get_interface(message) ? d_->message_get_interface(message) : "";
      if (interface == "org.freedesktop.portal.FileChooser" && member == "OpenFile") {
        openFile(message);
      } else if (interface == "org.freedesktop.portal.Request" && member == "Close") {
        closed.emplace_back(d_->message_get_path(message));
      }
    }
    // A popped message belongs to the caller, so each one is released here, including those that
    // matched neither call and get no answer.
    d_->message_unref(message);
  }
  d_->connection_flush(connection_);
}

// Reads the arguments in their fixed order: parent window, title, then a dictionary of options.
// Options other than the three named below are skipped.
void FakePortal::openFile(DBusMessage* message) {
  Call call;
  DBusMessageIter args;
  d_->message_iter_init(message, &args);
  call.parentWindow = basic(*d_, args);
  d_->message_iter_next(&args);
  call.title = basic(*d_, args);
  d_->message_iter_next(&args);
  DBusMessageIter entries;
  d_->message_iter_recurse(&args, &entries);
  while (d_->message_iter_get_arg_type(&entries) == dbus::typeDictEntry) {
    DBusMessageIter entry, variant;
    d_->message_iter_recurse(&entries, &entry);
    const std::string key = basic(*d_, entry);
    d_->message_iter_next(&entry);
    d_->message_iter_recurse(&entry, &variant);
    if (key == "handle_token") call.handleToken = basic(*d_, variant);
    // A true boolean comes out of basic() as "1".
    if (key == "modal") call.modal = basic(*d_, variant) == "1";
    if (key == "filters") call.filters = filtersText(*d_, variant);
    d_->message_iter_next(&entries);
  }
  // The refused call is recorded too, with its handle left empty, so a test can still see that it
  // was made.
  if (answer == Answer::refuseCall) {
    DBusMessage* error = d_->message_new_error(message, "org.freedesktop.DBus.Error.UnknownMethod", "no");
    d_->connection_send(connection_, error, nullptr);
    d_->message_unref(error);
    calls.push_back(call);
    return;
  }
  // The request object as portals name it, from the caller's unique name and token.
  std::string caller = d_->message_get_sender(message) ? d_->message_get_sender(message) : "";
  // A caller ":1.42" with the token "t1" gets the path ending in "/request/1_42/t1". The colon and
  // the dots have to go because object paths don't allow them.
  if (!caller.empty() && caller[0] == ':') caller = caller.substr(1);
  for (char& c : caller)
    if (c == '.') c = '_';
  call.handle = "/org/freedesktop/portal/desktop/request/" + caller + "/" + call.handleToken;
  DBusMessage* reply = d_->message_new_method_return(message);
  DBusMessageIter out;
  d_->message_iter_init_append(reply, &out);
  const char* handle = call.handle.c_str();
  d_->message_iter_append_basic(&out, dbus::typeObjectPath, &handle);
  // Sent ahead of any Response, and messages on one connection keep their order, so the caller has
  // the handle before the outcome arrives.
  d_->connection_send(connection_, reply, nullptr);
  d_->message_unref(reply);
  calls.push_back(call);
  // Codes 0, 1 and 2 stand for chosen, cancelled and failed. If answer is none of these three, no
  // signal is sent here and the request stays pending.
  if (answer == Answer::chosen) respond(call.handle, 0);
  if (answer == Answer::cancel) respond(call.handle, 1);
  if (answer == Answer::error) respond(call.handle, 2);
}

// Emits the signal from the request's own path, which is how a caller tells its request from
// others. The results dictionary is part of the signature, so it is written for every code and
// merely stays empty unless the code is 0.
void FakePortal::respond(const std::string& handle, uint32_t code) {
  DBusMessage* signal = d_->message_new_signal(handle.c_str(), "org.freedesktop.portal.Request", "Response");
  DBusMessageIter out, results, entry, variant, uris;
  d_->message_iter_init_append(signal, &out);
  d_->message_iter_append_basic(&out, dbus::typeUint32, &code);
  d_->message_iter_open_container(&out, dbus::typeArray, "{sv}", &results);
  if (code == 0) {
    const char* key = "uris";
    const char* uri = chosenUri.c_str();
    d_->message_iter_open_container(&results, dbus::typeDictEntry, nullptr, &entry);
    d_->message_iter_append_basic(&entry, dbus::typeString, &key);
    d_->message_iter_open_container(&entry, dbus::typeVariant, "as", &variant);
    d_->message_iter_open_container(&variant, dbus::typeArray, "s", &uris);
    d_->message_iter_append_basic(&uris, dbus::typeString, &uri);
    // Containers close in the reverse order of opening, as libdbus requires: the list of URIs, the
    // variant, the entry, and the dictionary last.
    d_->message_iter_close_container(&variant, &uris);
    d_->message_iter_close_container(&entry, &variant);
    d_->message_iter_close_container(&results, &entry);
  }
  d_->message_iter_close_container(&out, &results);
  d_->connection_send(connection_, signal, nullptr);
  d_->message_unref(signal);
}

}  // namespace kit::editortest
