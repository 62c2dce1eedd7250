#pragma once
// Collects the X errors of one display while alive and restores the previous handler
// (the host may have its own); errors of other displays go to that handler. Xlib's
// default handler exits the process, so every X call that can fail runs under a trap.
// X11 files only.
#include <X11/Xlib.h>

namespace kit::ui {

class X11ErrorTrap {
public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // True when an error arrived so far (syncs first).
  bool failed();

private:
  static int handle(Display* display, XErrorEvent* error);

  static inline X11ErrorTrap* trap_ = nullptr;
  Display* display_;
  X11ErrorTrap* outer_ = nullptr;
  XErrorHandler previous_ = nullptr;
  bool failed_ = false;
};

}  // namespace kit::ui
