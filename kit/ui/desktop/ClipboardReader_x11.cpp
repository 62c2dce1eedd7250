// X11: paste text asked of the CLIPBOARD owner on an X connection of our own, polled
// from the tick. Pugl's own paste never reports a refused conversion and hands on a
// stale or mistyped reply, so the reply property is checked here: 8-bit text (UTF-8, or
// Latin-1 converted), no INCR, at most 1 MiB.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>

#include "kit/ui/desktop/DesktopBridge.h"
#include "kit/ui/desktop/X11ErrorTrap.h"

namespace kit::ui {
namespace {

constexpr size_t kMaxPasteBytes = size_t{1} << 20;
constexpr auto kAnswerWait = std::chrono::seconds(2);

std::string latin1ToUtf8(std::string_view text) {
  std::string utf8;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

}  // namespace

struct ClipboardReader::Impl {
  Display* display = nullptr;
  ::Window window = 0;
  Atom clipboard = 0, utf8 = 0, property = 0, incr = 0;
  bool waiting = false;
  std::chrono::steady_clock::time_point askedAt;

  bool connect() {
    if (display) return window != 0;
    display = XOpenDisplay(nullptr);
    if (!display) return false;
    X11ErrorTrap trap(display);
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, 0);
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    utf8 = XInternAtom(display, "UTF8_STRING", False);
    property = XInternAtom(display, "KIT_PASTE", False);
    incr = XInternAtom(display, "INCR", False);
    if (trap.failed()) window = 0;
    return window != 0;
  }

  // The reply property, when it holds text we take.
  std::optional<std::string> readReply() {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    std::optional<std::string> text;
    const long longs = static_cast<long>(kMaxPasteBytes / 4 + 1);
    if (XGetWindowProperty(display, window, property, 0, longs, True, AnyPropertyType, &type, &format, &count,
                           &after, &value) == Success &&
        value && format == 8 && after == 0 && count <= kMaxPasteBytes && type != incr) {
      const std::string_view bytes(reinterpret_cast<const char*>(value), count);
      if (type == utf8)
        text = std::string(bytes);
      else if (type == XA_STRING)
        text = latin1ToUtf8(bytes);
    }
    if (value) XFree(value);
    XDeleteProperty(display, window, property);
    return text;
  }
};

ClipboardReader::ClipboardReader() : impl(std::make_unique<Impl>()) {}

ClipboardReader::~ClipboardReader() {
  if (!impl->display) return;
  {
    X11ErrorTrap trap(impl->display);
    if (impl->window) XDestroyWindow(impl->display, impl->window);
  }
  XCloseDisplay(impl->display);
}

void ClipboardReader::request() {
  if (!impl->connect()) return;
  X11ErrorTrap trap(impl->display);
  XDeleteProperty(impl->display, impl->window, impl->property);
  XConvertSelection(impl->display, impl->clipboard, impl->utf8, impl->property, impl->window, CurrentTime);
  XFlush(impl->display);
  impl->waiting = true;
  impl->askedAt = std::chrono::steady_clock::now();
}

std::optional<std::string> ClipboardReader::poll() {
  if (!impl->display || !impl->window) return std::nullopt;
  X11ErrorTrap trap(impl->display);
  std::optional<std::string> text;
  while (XPending(impl->display) > 0) {
    XEvent event;
    XNextEvent(impl->display, &event);
    if (event.type != SelectionNotify || event.xselection.requestor != impl->window ||
        event.xselection.selection != impl->clipboard)
      continue;
    // An answer that comes too late, or to no request, is dropped with its property.
    if (!impl->waiting || event.xselection.property == None) {
      XDeleteProperty(impl->display, impl->window, impl->property);
      impl->waiting = false;
      continue;
    }
    impl->waiting = false;
    text = impl->readReply();
  }
  if (impl->waiting && std::chrono::steady_clock::now() - impl->askedAt > kAnswerWait) impl->waiting = false;
  return text;
}

}  // namespace kit::ui
