#pragma once
// A drag source as other X clients are, on its own X connection: it finds the deepest
// XdndAware window under a root point, follows its XdndProxy, sends the XDND messages,
// serves XdndSelection and records the target's replies.
#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace kit::editortest {

class XdndSource {
public:
  XdndSource();
  ~XdndSource();
  XdndSource(const XdndSource&) = delete;
  XdndSource& operator=(const XdndSource&) = delete;

  struct Reply {
    bool accepted = false;
    Atom action = None;
  };

  // What the selection holds: the bytes offered as "text/uri-list", or INCR instead.
  std::string uriList;
  bool answerAsIncr = false;
  bool silent = false;  // never answers a selection request

  // Enter at root (x, y) offering the types ("text/uri-list" unless given); false when
  // no XdndAware window is there.
  bool enter(int x, int y, const std::vector<std::string>& types = {"text/uri-list"});
  void position(int x, int y);
  void leave();
  void drop();
  // Serves selection requests and records replies (call between host loop steps).
  void pump();

  ::Window target() const { return target_; }
  std::vector<Reply> statuses;
  std::optional<Reply> finished;
  int selectionRequests = 0;

private:
  void send(Atom type, long l1, long l2, long l3, long l4);
  Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

  Display* display_ = nullptr;
  ::Window window_ = 0;
  ::Window target_ = 0;
  ::Window messageWindow_ = 0;  // the target's proxy, or the target
};

}  // namespace kit::editortest
