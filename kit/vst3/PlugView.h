#pragma once
// The VST3 editor view over the plug-in's CLAP GUI: the window object exists from the
// view's creation (so getSize answers before attached); attached gives it the host's
// parent and shows it (making it anew after a removed), removed destroys it. While
// attached, a 16 ms timer on the host's run loop (from the plug frame, else the host
// context; Windows: a thread timer) ticks the editor. Sizes are native pixels; a size
// the editor asks for goes to the plug frame and is taken in the onSize that follows.
// Main thread only.
#include <clap/ext/gui.h>
#include <clap/ext/timer-support.h>

#include <atomic>

#include "kit/vst3/MainTimer.h"
#include "vst3/view.h"

namespace kit::vst3 {

class Component;

class PlugView final : public Steinberg::IPlugView {
public:
  // A view holding one reference (and one of the owner), or null when the plug-in has
  // no editor or its window cannot be made.
  static PlugView* create(Component& owner);

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID requested, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
  Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
  Steinberg::tresult PLUGIN_API removed() override;
  Steinberg::tresult PLUGIN_API onWheel(float) override { return Steinberg::kResultFalse; }
  Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16, Steinberg::int16, Steinberg::int16) override {
    return Steinberg::kResultFalse;  // the editor's window reads its own keys
  }
  Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16, Steinberg::int16, Steinberg::int16) override {
    return Steinberg::kResultFalse;
  }
  Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
  Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
  Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool) override { return Steinberg::kResultOk; }
  Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
  Steinberg::tresult PLUGIN_API canResize() override;
  Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

  // The editor asks for a native size (zoom, resize grip).
  void requestResize(uint32_t width, uint32_t height);

private:
  PlugView(Component& owner, const clap_plugin_gui& gui);
  ~PlugView();
  bool openWindow();
  void closeWindow();
  void tick();

  Component& owner_;  // referenced
  const clap_plugin_gui& gui_;
  std::atomic<Steinberg::uint32> refs_{1};
  Steinberg::IPlugFrame* frame_ = nullptr;  // the host's, not referenced
  bool windowOpen_ = false;
  bool attached_ = false;
  uint32_t width_ = 0;  // native pixels, the last size the window had
  uint32_t height_ = 0;
  MainTimer timer_;
};

}  // namespace kit::vst3
