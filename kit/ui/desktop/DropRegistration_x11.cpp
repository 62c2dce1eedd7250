// X11: files dropped on the editor through XDND (version 5). Pugl's event loop drops
// client messages it does not know, so the drag runs on an X connection of our own,
// polled from the tick: the editor window says XdndAware and names, as XdndProxy, an
// unmapped window of this connection, which therefore receives the drag's messages and
// the selection's answers. Only drags offering "text/uri-list" count; the list is
// fetched at the first position, which is answered once it arrives (refused after 1 s).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <string>

#include "kit/ui/desktop/DesktopBridge.h"
#include "kit/ui/desktop/UriList.h"
#include "kit/ui/desktop/X11ErrorTrap.h"

namespace kit::ui {
namespace {

constexpr long kXdndVersion = 5;
constexpr auto kDataWait = std::chrono::seconds(1);

using Clock = std::chrono::steady_clock;

}  // namespace

// Holds one drag at a time: a nonzero source means a drag is open. enter opens it, position asks
// for the file list once, and data moves from none to waiting and then to ready or refused. leave
// and finish both end in forgetDrag, which resets these fields.
struct DropRegistration::Impl {
  Display* display = nullptr;
  ::Window editor = 0;
  ::Window proxy = 0;
  DropCallbacks callbacks;

  struct Atoms {
    Atom aware, proxy, enter, position, status, leave, drop, finished, selection, typeList, actionCopy,
        uriList, incr, data;
  } atom{};

  // The drag in progress.
  enum class Data { none, waiting, ready, refused };
  ::Window source = 0;
  bool offersUris = false;
  Data data = Data::none;
  Clock::time_point askedAt;
  PathList paths;
  // Pointer of the latest position in root coordinates, kept because a drop message carries none.
  int rootX = 0, rootY = 0;
  bool positionPending = false;  // answered when the list arrives
  bool dropPending = false;
  bool hovering = false;  // files over was called

  Impl(::Window window, DropCallbacks cb);
  ~Impl();
  void poll();
  void handle(const XEvent& event);
  void enter(const XClientMessageEvent& m);
  void position(const XClientMessageEvent& m);
  void dropped();
  void leave();
  void selectionArrived(const XSelectionEvent& e);
  void timeOut();
  void answerPosition();
  void finish(bool accepted);
  void forgetDrag();
  void send(Atom type, long l1, long l2, long l3, long l4);
  bool typeListOffersUris(const XClientMessageEvent& m);
};

DropRegistration::Impl::Impl(::Window window, DropCallbacks cb) : editor(window), callbacks(std::move(cb)) {
  display = XOpenDisplay(nullptr);
  if (!display || !editor) return;
  // The order must match the members of Atoms, which is filled by position: names[0] becomes
  // aware, names[13] becomes data.
  const char* names[] = {"XdndAware",      "XdndProxy",     "XdndEnter",    "XdndPosition",  "XdndStatus",
                         "XdndLeave",      "XdndDrop",      "XdndFinished", "XdndSelection", "XdndTypeList",
                         "XdndActionCopy", "text/uri-list", "INCR",         "KIT_XDND_DATA"};
  Atom atoms[14] = {};
  XInternAtoms(display, const_cast<char**>(names), 14, False, atoms);
  atom = {atoms[0], atoms[1], atoms[2], atoms[3],  atoms[4],  atoms[5],  atoms[6],
          atoms[7], atoms[8], atoms[9], atoms[10], atoms[11], atoms[12], atoms[13]};
  X11ErrorTrap trap(display);
  proxy = XCreateSimpleWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, 0);
  // Xlib takes format 32 property data as an array of long, even where long has 64 bits, so the
  // version needs this type.
  const long version = kXdndVersion;
  // The proxy window names itself as its own proxy too: XDND sources check this to tell a live
  // proxy from a property left behind by a dead one.
  for (::Window w : {editor, proxy}) {
    XChangeProperty(display, w, atom.aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    XChangeProperty(display, w, atom.proxy, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&proxy), 1);
  }
  // Back at 0, proxy turns poll into a no-op and spares the destructor a second destroy.
  if (trap.failed()) {
    XDestroyWindow(display, proxy);
    proxy = 0;
  }
}

DropRegistration::Impl::~Impl() {
  if (!display) return;
  {
    X11ErrorTrap trap(display);  // the editor window may be gone already
    // Answers an open drag with a refusal so that its source stops waiting; it needs the
    // connection, so it comes before the close.
    if (source) finish(false);
    XDeleteProperty(display, editor, atom.aware);
    XDeleteProperty(display, editor, atom.proxy);
    if (proxy) XDestroyWindow(display, proxy);
  }
  XCloseDisplay(display);
}

void DropRegistration::Impl::poll() {
  if (!display || !proxy) return;
  X11ErrorTrap trap(display);  // a source may vanish mid-drag
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    handle(event);
  }
  // Checked after the queue is drained, so a list that has already come in wins over the timeout.
  if (data == Data::waiting && Clock::now() - askedAt > kDataWait) timeOut();
}

void DropRegistration::Impl::handle(const XEvent& event) {
  if (event.type == SelectionNotify) {
    if (event.xselection.requestor == proxy && event.xselection.selection == atom.selection)
      selectionArrived(event.xselection);
    return;
  }
  if (event.type != ClientMessage || event.xclient.format != 32) return;
  const XClientMessageEvent& m = event.xclient;
  const auto from = static_cast<::Window>(m.data.l[0]);
  // enter is tested before the sender, since it is what sets source; the other messages count only
  // from the source of the open drag.
  if (m.message_type == atom.enter) {
    enter(m);
  } else if (from != source || !source) {
    return;  // a message of no drag of ours
  } else if (m.message_type == atom.position) {
    position(m);
  } else if (m.message_type == atom.leave) {
    leave();
  } else if (m.message_type == atom.drop) {
    // The list is still on its way, so the drop is kept and carried out by selectionArrived or
    // timeOut.
    if (data == Data::waiting)
      dropPending = true;
    else
      dropped();
  }
}

bool DropRegistration::Impl::typeListOffersUris(const XClientMessageEvent& m) {
  // Bit 0 of the second long says that the source has more than three types and lists them in its
  // XdndTypeList property; otherwise up to three stand in the message itself, with unused places
  // None.
  if (!(m.data.l[1] & 1)) {
    for (int i = 2; i <= 4; ++i)
      if (static_cast<Atom>(m.data.l[i]) == atom.uriList) return true;
    return false;
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  bool found = false;
  // Reads at most 1024 atoms. Xlib hands format 32 items back as longs, which is why the bytes can
  // be read as Atom.
  if (XGetWindowProperty(display, source, atom.typeList, 0, 1024, False, XA_ATOM, &type, &format, &count,
                         &after, &value) == Success &&
      value && format == 32) {
    const auto* types = reinterpret_cast<const Atom*>(value);
    for (unsigned long i = 0; i < count; ++i) found = found || types[i] == atom.uriList;
  }
  if (value) XFree(value);
  return found;
}

void DropRegistration::Impl::enter(const XClientMessageEvent& m) {
  if (source) leave();  // a second enter without a leave starts over
  // Set before the type list is read, because typeListOffersUris asks this window for its
  // property.
  source = static_cast<::Window>(m.data.l[0]);
  offersUris = typeListOffersUris(m);
}

void DropRegistration::Impl::position(const XClientMessageEvent& m) {
  // Both coordinates share one long, x in the upper 16 bits: 0x02580190 gives x = 600 and y = 400.
  rootX = static_cast<int>((m.data.l[2] >> 16) & 0xFFFF);
  rootY = static_cast<int>(m.data.l[2] & 0xFFFF);
  if (!offersUris || data == Data::refused) {
    // Bit 0 clear refuses the drop; bit 1 still asks for further positions.
    send(atom.status, 2, 0, 0, None);
    return;
  }
  if (data == Data::ready) {
    answerPosition();
    return;
  }
  // Positions that come while the list is awaited only update rootX and rootY; one answer then
  // serves them with the latest point.
  positionPending = true;
  if (data == Data::none) {
    const Time time = m.data.l[3] ? static_cast<Time>(m.data.l[3]) : CurrentTime;
    XConvertSelection(display, atom.selection, atom.uriList, atom.data, proxy, time);
    XFlush(display);
    data = Data::waiting;
    askedAt = Clock::now();
  }
}

void DropRegistration::Impl::selectionArrived(const XSelectionEvent& e) {
  if (data != Data::waiting) return;
  // Refused until proven otherwise: only a list that passes the whole check below turns this into
  // ready.
  data = Data::refused;
  if (e.property != None) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    // One long more than the limit shows a list that is too long.
    const long longs = static_cast<long>(kMaxUriListBytes / 4 + 1);
    // Accepts only plain bytes read to their end (after is 0). An INCR reply announces a transfer
    // in pieces, which is not followed, so it is refused.
    if (XGetWindowProperty(display, proxy, atom.data, 0, longs, True, AnyPropertyType, &type, &format, &count,
                           &after, &value) == Success &&
        value && type != atom.incr && format == 8 && after == 0 && count <= kMaxUriListBytes) {
      paths.clear();
      for (std::string& path :
           filePathsOfUriList(std::string_view(reinterpret_cast<const char*>(value), count)))
        paths.emplace_back(std::move(path));
      data = Data::ready;
    }
    if (value) XFree(value);
    // XGetWindowProperty deletes the property only when it was read to the end, so an oversized
    // list needs this.
    XDeleteProperty(display, proxy, atom.data);
  }
  // The position is answered before the drop is carried out, so filesOver comes before filesDrop
  // and the source gets XdndStatus before XdndFinished.
  if (positionPending) answerPosition();
  if (dropPending) dropped();
}

void DropRegistration::Impl::timeOut() {
  data = Data::refused;
  if (positionPending) answerPosition();
  if (dropPending) dropped();
}

void DropRegistration::Impl::answerPosition() {
  positionPending = false;
  bool accepted = false;
  if (data == Data::ready && !paths.empty() && callbacks.filesOver) {
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, DefaultRootWindow(display), editor, rootX, rootY, &x, &y, &child);
    // Set whatever filesOver returns: once it was called, the callbacks are owed a filesLeave or a
    // filesDrop.
    hovering = true;
    accepted = callbacks.filesOver(x, y, paths);
  }
  // Bit 1: a position for every move (no rectangle of silence).
  send(atom.status, (accepted ? 1 : 0) | 2, 0, 0, accepted ? static_cast<long>(atom.actionCopy) : None);
}

void DropRegistration::Impl::dropped() {
  dropPending = false;
  bool accepted = false;
  if (data == Data::ready && !paths.empty() && callbacks.filesDrop) {
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, DefaultRootWindow(display), editor, rootX, rootY, &x, &y, &child);
    accepted = callbacks.filesDrop(x, y, paths);
    hovering = false;  // the drop ends the hover
  }
  finish(accepted);
}

void DropRegistration::Impl::leave() {
  if (hovering && callbacks.filesLeave) callbacks.filesLeave();
  forgetDrag();
}

void DropRegistration::Impl::finish(bool accepted) {
  send(atom.finished, accepted ? 1 : 0, accepted ? static_cast<long>(atom.actionCopy) : None, 0, 0);
  if (hovering && callbacks.filesLeave) callbacks.filesLeave();
  forgetDrag();
}

void DropRegistration::Impl::forgetDrag() {
  // The source may have stored its list already; removing it keeps it from staying behind on the
  // proxy.
  if (data == Data::waiting) XDeleteProperty(display, proxy, atom.data);
  source = 0;
  offersUris = false;
  data = Data::none;
  paths.clear();
  positionPending = dropPending = hovering = false;
}

// Answers go to the source window, naming the editor window as the target.
void DropRegistration::Impl::send(Atom type, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = source;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(editor);
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  // With no event mask the server delivers the message to the client that created the source
  // window.
  XSendEvent(display, source, False, NoEventMask, &event);
  XFlush(display);
}

DropRegistration::DropRegistration(void* nativeWindow, DropCallbacks callbacks)
    : impl(std::make_unique<Impl>(static_cast<::Window>(reinterpret_cast<uintptr_t>(nativeWindow)),
                                  std::move(callbacks))) {}

DropRegistration::~DropRegistration() = default;

void DropRegistration::poll() { impl->poll(); }

}  // namespace kit::ui
