/*
 * Declares how a plug-in's editor lives inside a host window. The host checks the platform type,
 * gives the view its frame, attaches it to a parent window and later calls removed before that
 * parent goes away. Resizing runs both ways: the host calls onSize, and the view asks through the
 * frame's resizeView. On Linux the view has no message loop of its own to rely on, so timers and
 * file descriptors are registered with the host's run loop.
 */
#pragma once
// The VST3 editor view: IPlugView, the host's IPlugFrame, and on Linux the host's run
// loop (IRunLoop) with its timer and event handlers.
#include "vst3/base.h"

namespace Steinberg {

// right and bottom lie just past the area, so left 10 and right 810 give a width of 800.
struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
  int32 getWidth() const { return right - left; }
  int32 getHeight() const { return bottom - top; }
};

// Platform types of attached's parent.
constexpr FIDString kPlatformTypeHWND = "HWND";
// The type reaches attached as a C string, so it is matched by its text.
constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// IPlugView and IPlugFrame name each other in their methods, so one has to be declared ahead.
class IPlugFrame;

class IPlugView : public FUnknown {
public:
  virtual tresult PLUGIN_API isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult PLUGIN_API attached(void* parent, FIDString type) = 0;
  virtual tresult PLUGIN_API removed() = 0;
  virtual tresult PLUGIN_API onWheel(float distance) = 0;
  virtual tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult PLUGIN_API getSize(ViewRect* size) = 0;
  virtual tresult PLUGIN_API onSize(ViewRect* newSize) = 0;
  virtual tresult PLUGIN_API onFocus(TBool state) = 0;
  virtual tresult PLUGIN_API setFrame(IPlugFrame* frame) = 0;
  virtual tresult PLUGIN_API canResize() = 0;
  // Works in place: the host passes the size it would like, and the view overwrites rect with the
  // nearest one it can take.
  virtual tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) = 0;
  static constexpr Uid iid = Uid::make(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

protected:
  ~IPlugView() = default;
};

class IPlugFrame : public FUnknown {
public:
  // A request, not a resize: the host may refuse it, and when it agrees it calls the view's
  // onSize, possibly before this call returns.
  virtual tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) = 0;
  static constexpr Uid iid = Uid::make(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

protected:
  ~IPlugFrame() = default;
};

namespace Linux {

using TimerInterval = uint64;  // milliseconds
using FileDescriptor = int;

class IEventHandler : public FUnknown {
public:
  // One handler can serve several descriptors; fd tells which one is ready.
  virtual void PLUGIN_API onFDIsSet(FileDescriptor fd) = 0;
  static constexpr Uid iid = Uid::make(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

protected:
  ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
  virtual void PLUGIN_API onTimer() = 0;
  static constexpr Uid iid = Uid::make(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

protected:
  ~ITimerHandler() = default;
};

// Found by queryInterface on a host object such as the plug frame. Handlers are called on the
// host's UI thread.
class IRunLoop : public FUnknown {
public:
  virtual tresult PLUGIN_API registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
  virtual tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) = 0;
  virtual tresult PLUGIN_API registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
  // Finds the timer by its handler pointer, so pass the one given to registerTimer, and do so
  // before that handler is destroyed.
  virtual tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) = 0;
  static constexpr Uid iid = Uid::make(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

protected:
  ~IRunLoop() = default;
};

}  // namespace Linux
}  // namespace Steinberg
