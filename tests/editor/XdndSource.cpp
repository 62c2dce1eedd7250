#include "tests/editor/XdndSource.h"

#include <X11/Xatom.h>

namespace kit::editortest {

XdndSource::XdndSource() : display_(XOpenDisplay(nullptr)) {
  if (display_) window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
}

XdndSource::~XdndSource() {
  if (!display_) return;
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

namespace {

std::optional<unsigned long> windowProperty(Display* d, ::Window w, Atom property, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  std::optional<unsigned long> result;
  if (XGetWindowProperty(d, w, property, 0, 1, False, type, &actual, &format, &count, &after, &value) ==
          Success &&
      value && count == 1 && format == 32)
    result = *reinterpret_cast<unsigned long*>(value);
  if (value) XFree(value);
  return result;
}

}  // namespace

bool XdndSource::enter(int x, int y, const std::vector<std::string>& types) {
  statuses.clear();
  finished.reset();
  target_ = 0;
  const ::Window root = DefaultRootWindow(display_);
  ::Window w = root;
  for (;;) {
    if (w != root && windowProperty(display_, w, atom("XdndAware"), XA_ATOM)) target_ = w;
    int cx = 0, cy = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(display_, root, w, x, y, &cx, &cy, &child) || !child) break;
    w = child;
  }
  if (!target_) return false;
  messageWindow_ = target_;
  if (auto proxy = windowProperty(display_, target_, atom("XdndProxy"), XA_WINDOW)) {
    // A proxy counts only when it names itself.
    if (windowProperty(display_, *proxy, atom("XdndProxy"), XA_WINDOW) == proxy) messageWindow_ = *proxy;
  }
  XSetSelectionOwner(display_, atom("XdndSelection"), window_, CurrentTime);
  std::vector<Atom> list;
  for (const std::string& type : types) list.push_back(atom(type.c_str()));
  XChangeProperty(display_, window_, atom("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
  const long more = list.size() > 3 ? 1 : 0;
  auto type = [&](size_t i) { return i < list.size() ? static_cast<long>(list[i]) : 0L; };
  send(atom("XdndEnter"), (5L << 24) | more, type(0), type(1), type(2));
  position(x, y);
  return true;
}

void XdndSource::position(int x, int y) {
  send(atom("XdndPosition"), 0, (static_cast<long>(x) << 16) | y, CurrentTime,
       static_cast<long>(atom("XdndActionCopy")));
}

void XdndSource::leave() { send(atom("XdndLeave"), 0, 0, 0, 0); }
void XdndSource::drop() { send(atom("XdndDrop"), 0, CurrentTime, 0, 0); }

void XdndSource::send(Atom type, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target_;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(window_);
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display_, messageWindow_, False, NoEventMask, &event);
  XFlush(display_);
}

void XdndSource::pump() {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == ClientMessage) {
      const XClientMessageEvent& m = event.xclient;
      const Reply reply{(m.data.l[1] & 1) != 0,
                        static_cast<Atom>(m.message_type == atom("XdndStatus") ? m.data.l[4] : m.data.l[2])};
      if (m.message_type == atom("XdndStatus")) statuses.push_back(reply);
      if (m.message_type == atom("XdndFinished")) finished = reply;
    } else if (event.type == SelectionRequest) {
      ++selectionRequests;
      if (silent) continue;
      const XSelectionRequestEvent& r = event.xselectionrequest;
      XEvent answer{};
      answer.xselection.type = SelectionNotify;
      answer.xselection.requestor = r.requestor;
      answer.xselection.selection = r.selection;
      answer.xselection.target = r.target;
      answer.xselection.time = r.time;
      answer.xselection.property = r.property;
      if (answerAsIncr) {
        const long size = static_cast<long>(uriList.size());
        XChangeProperty(display_, r.requestor, r.property, atom("INCR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
      } else {
        XChangeProperty(display_, r.requestor, r.property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uriList.data()),
                        static_cast<int>(uriList.size()));
      }
      XSendEvent(display_, r.requestor, False, NoEventMask, &answer);
      XFlush(display_);
    }
  }
}

}  // namespace kit::editortest
