#pragma once

// Synthetic pointer and keyboard input through the XTest extension, as a user would
// give it, at positions inside a ParentWindow (window pixels). Every call flushes.

#include <cstdint>
#include <string_view>

namespace kit::host {

class ParentWindow;

class SyntheticInput {
public:
  explicit SyntheticInput(const ParentWindow& window);
  // False when the server lacks XTest.
  bool available() const;

  void move(int x, int y);
  // button: 1 left, 2 middle, 3 right (X numbering).
  void press(int button = 1);
  void release(int button = 1);
  void click(int x, int y, int button = 1);
  // steps > 0: away from the user (up).
  void wheel(int x, int y, int steps);
  // An X keysym name ("Return", "Escape", "BackSpace", "Tab", "Up", "v"), with Ctrl
  // and/or Shift held around it.
  void key(const char* keysymName, bool ctrl = false, bool shift = false);
  // Holds a key down (true) or lets it go (false): "Shift_L" around a drag.
  void holdKey(const char* keysymName, bool down);
  // Types printable ASCII text, with Shift where the keyboard needs it.
  void type(std::string_view text);

private:
  void keycode(unsigned code, bool shift);
  const ParentWindow& window_;
};

}  // namespace kit::host
