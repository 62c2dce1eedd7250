#pragma once

// A host's window for editor tests: a real top-level X11 window (of the screen's
// default depth, or of depth 32 to test a parent of another depth) on its own display
// connection, that a plug-in's editor embeds into. It also owns the clipboard when a
// test puts text there, reads back pixels, and drives synthetic input through XTest
// (SyntheticInput.h). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit::host {

struct Pixel {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Pixel, Pixel) = default;
};

class ParentWindow {
public:
  // depth 0: the screen's default; x, y: where on the screen. Null when there is no X
  // server (DISPLAY unset or unreachable) or no visual of that depth.
  static std::unique_ptr<ParentWindow> open(uint32_t width, uint32_t height, int depth = 0, int x = 0,
                                            int y = 0);
  ~ParentWindow();
  ParentWindow(const ParentWindow&) = delete;
  ParentWindow& operator=(const ParentWindow&) = delete;

  // The native handle for clap_window (an X11 Window id).
  unsigned long handle() const;
  int depth() const;
  void resize(uint32_t width, uint32_t height);

  // Answers clipboard requests and drops other events; call often.
  void pump();
  // Takes the CLIPBOARD selection with this text (served as UTF8_STRING).
  void setClipboardText(std::string text);
  // Gives the keyboard focus to this window (as a host does when the user clicks it).
  void takeFocus();
  // Whether this window or one inside it holds the keyboard focus, and whether the
  // focus lies strictly inside it (the editor's window).
  bool focusIsChild() const;
  unsigned long focusWindow() const;

  // The windows directly inside this one (the editor's, once embedded).
  std::vector<unsigned long> children() const;
  // Pixels of the window's content at x, y (window pixels), editor included.
  Pixel pixel(int x, int y) const;

  // X errors of other connections (the plug-in's) since the first window opened: each
  // would have ended a host that keeps Xlib's default handler.
  static int unexpectedXErrors();

  // For SyntheticInput.
  void* display() const;
  // Root coordinates of a point of this window.
  void toRoot(int x, int y, int& rootX, int& rootY) const;

  struct Impl;

private:
  explicit ParentWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace kit::host
