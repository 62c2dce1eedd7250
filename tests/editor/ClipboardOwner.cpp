/*
 * Plays the owner side of an X11 clipboard transfer. own claims CLIPBOARD for a small window, pump
 * then collects conversion requests, and reply writes any data into the requestor's property
 * before announcing it with SelectionNotify. Requests are handled only while pump is called, so a
 * test must keep calling it from its loop.
 */
#include "tests/editor/ClipboardOwner.h"

#include <X11/Xatom.h>

namespace kit::editortest {

ClipboardOwner::ClipboardOwner() : display_(XOpenDisplay(nullptr)) {
  if (display_) window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
}

ClipboardOwner::~ClipboardOwner() {
  if (!display_) return;
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

void ClipboardOwner::own() {
  XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), window_, CurrentTime);
  // The round trip makes sure the server has handled the change before another client asks.
  XSync(display_, False);
}

void ClipboardOwner::disown() {
  XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), None, CurrentTime);
  XSync(display_, False);
}

void ClipboardOwner::pump() {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != SelectionRequest) continue;
    ++requests;
    last_ = event.xselectionrequest;
    if (answer != Answer::silence) reply(*last_, answer);
  }
}

void ClipboardOwner::answerLast() {
  // Sends text whatever answer is set to. last_ stays set, so a repeated call answers the same
  // request again.
  if (last_) reply(*last_, Answer::text);
}

void ClipboardOwner::reply(const XSelectionRequestEvent& r, Answer how) {
  XEvent answerEvent{};
  XSelectionEvent& a = answerEvent.xselection;
  a.type = SelectionNotify;
  a.requestor = r.requestor;
  a.selection = r.selection;
  a.target = r.target;
  a.time = r.time;
  a.property = how == Answer::refuse ? None : r.property;
  if (how == Answer::text) {
    XChangeProperty(display_, r.requestor, r.property, r.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  } else if (how == Answer::incr) {
    // Xlib takes format 32 data as an array of long, even where long has 64 bits. Only the size is
    // announced; no chunks follow.
    const long size = static_cast<long>(text.size());
    XChangeProperty(display_, r.requestor, r.property, XInternAtom(display_, "INCR", False), 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
  } else if (how == Answer::mistyped) {
    const long number = 42;
    XChangeProperty(display_, r.requestor, r.property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&number), 1);
  }
  XSendEvent(display_, r.requestor, False, NoEventMask, &answerEvent);
  XFlush(display_);
}

}  // namespace kit::editortest
