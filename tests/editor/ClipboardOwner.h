#pragma once
// Another X client owning CLIPBOARD, on its own connection, answering conversion
// requests as told (text, INCR, a mistyped reply, a refusal or silence).
#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace kit::editortest {

class ClipboardOwner {
public:
  enum class Answer { text, incr, mistyped, refuse, silence };
  ClipboardOwner();
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  void own();
  void disown();
  // Answers requests (a silent owner keeps the last one for answerLast).
  void pump();
  void answerLast();

  Answer answer = Answer::text;
  std::string text;
  int requests = 0;

private:
  void reply(const XSelectionRequestEvent& request, Answer how);

  Display* display_ = nullptr;
  ::Window window_ = 0;
  std::optional<XSelectionRequestEvent> last_;
};

}  // namespace kit::editortest
