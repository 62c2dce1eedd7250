/*
 * Sends pointer and keyboard input to the X server through the XTest extension, as if it came from
 * real devices. Positions arrive in the window's coordinates and are turned into root coordinates;
 * button presses and releases carry no position and land wherever the pointer was last moved.
 * Clicks and wheel turns are therefore a move followed by presses and releases, and whole
 * keystrokes go through keycode. XSync after the requests makes the server handle them before the
 * method returns.
 */
#include "tools/host/SyntheticInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tools/host/ParentWindow.h"

namespace kit::host {
namespace {
Display* displayOf(const ParentWindow& w) { return static_cast<Display*>(w.display()); }
}  // namespace

SyntheticInput::SyntheticInput(const ParentWindow& window) : window_(window) {}

bool SyntheticInput::available() const {
  int event = 0, error = 0, major = 0, minor = 0;
  return XTestQueryExtension(displayOf(window_), &event, &error, &major, &minor);
}

void SyntheticInput::move(int x, int y) {
  int rx = 0, ry = 0;
  window_.toRoot(x, y, rx, ry);
  Display* d = displayOf(window_);
  XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
  XSync(d, False);
}

void SyntheticInput::press(int button) {
  XTestFakeButtonEvent(displayOf(window_), static_cast<unsigned>(button), True, CurrentTime);
  XSync(displayOf(window_), False);
}

void SyntheticInput::release(int button) {
  XTestFakeButtonEvent(displayOf(window_), static_cast<unsigned>(button), False, CurrentTime);
  XSync(displayOf(window_), False);
}

void SyntheticInput::click(int x, int y, int button) {
  move(x, y);
  press(button);
  release(button);
}

void SyntheticInput::wheel(int x, int y, int steps) {
  move(x, y);
  // X has no wheel event in the core protocol: a notch up is button 4 and a notch down is button
  // 5. Steps of -3 press and release button 5 three times; 0 only moves the pointer.
  const int button = steps > 0 ? 4 : 5;
  for (int i = 0; i < (steps > 0 ? steps : -steps); ++i) {
    press(button);
    release(button);
  }
}

void SyntheticInput::keycode(unsigned code, bool shift) {
  Display* d = displayOf(window_);
  const unsigned shiftCode = XKeysymToKeycode(d, XK_Shift_L);
  // Shift goes down before the key and up after it, because the server stamps each key event with
  // the modifiers held at that moment.
  if (shift) XTestFakeKeyEvent(d, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(d, shiftCode, False, CurrentTime);
  XSync(d, False);
}

void SyntheticInput::key(const char* keysymName, bool ctrl, bool shift) {
  Display* d = displayOf(window_);
  const KeySym sym = XStringToKeysym(keysymName);
  const unsigned code = XKeysymToKeycode(d, sym);
  // An unknown name gives NoSymbol and a symbol on no key gives code 0; returning here means
  // Control is not pressed either.
  if (!code) return;
  const unsigned ctrlCode = XKeysymToKeycode(d, XK_Control_L);
  if (ctrl) XTestFakeKeyEvent(d, ctrlCode, True, CurrentTime);
  keycode(code, shift);
  if (ctrl) XTestFakeKeyEvent(d, ctrlCode, False, CurrentTime);
  XSync(d, False);
}

// Sends one half of a keystroke: a call with down true needs a later one with down false, or the
// server keeps the key pressed.
void SyntheticInput::holdKey(const char* keysymName, bool down) {
  Display* d = displayOf(window_);
  const unsigned code = XKeysymToKeycode(d, XStringToKeysym(keysymName));
  if (!code) return;
  XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
  XSync(d, False);
}

void SyntheticInput::type(std::string_view text) {
  Display* d = displayOf(window_);
  for (const char c : text) {
    const auto sym =
        static_cast<KeySym>(static_cast<unsigned char>(c));  // Latin-1 keysyms are the code points
    const unsigned code = XKeysymToKeycode(d, sym);
    // A character that no key of the current layout carries is skipped, and the rest is still
    // typed.
    if (!code) continue;
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(d, static_cast<KeyCode>(code), 1, &perCode);
    // Shift is needed when the character is only in the key's second column. On a US layout the A
    // key maps to 'a', 'A': typing 'A' gives true, typing 'a' gives false.
    const bool shift = syms && perCode > 1 && syms[0] != sym && syms[1] == sym;
    if (syms) XFree(syms);
    keycode(code, shift);
  }
}

}  // namespace kit::host
