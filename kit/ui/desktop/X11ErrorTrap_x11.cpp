/*
 * Keeps a stack of live traps, linked through outer_, whose shared handler marks the innermost
 * trap of the failing display.
 */
#include "kit/ui/desktop/X11ErrorTrap.h"

namespace kit::ui {

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
  // Flushes out errors of earlier requests, so they reach the previous handler and not this trap.
  XSync(display_, False);
  outer_ = trap_;
  trap_ = this;
  previous_ = XSetErrorHandler(&X11ErrorTrap::handle);
}

X11ErrorTrap::~X11ErrorTrap() {
  XSync(display_, False);
  XSetErrorHandler(previous_);
  trap_ = outer_;
}

bool X11ErrorTrap::failed() {
  XSync(display_, False);
  return failed_;
}

int X11ErrorTrap::handle(Display* display, XErrorEvent* error) {
  for (X11ErrorTrap* t = trap_; t; t = t->outer_) {
    if (t->display_ == display) {
      t->failed_ = true;
      return 0;
    }
  }
  return trap_ && trap_->previous_ ? trap_->previous_(display, error) : 0;
}

}  // namespace kit::ui
