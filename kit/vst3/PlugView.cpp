#include "kit/vst3/PlugView.h"

#include <cstring>

#include "kit/vst3/Component.h"
#include "kit/vst3/ViewPlatform.h"

namespace kit::vst3 {

using namespace Steinberg;

namespace {

constexpr uint32_t tickMs = 16;

}  // namespace

PlugView* PlugView::create(Component& owner) {
  const auto* gui =
      static_cast<const clap_plugin_gui*>(owner.clap()->get_extension(owner.clap(), CLAP_EXT_GUI));
  if (!gui) return nullptr;
  auto* view = new PlugView(owner, *gui);
  if (view->openWindow()) return view;
  view->release();
  return nullptr;
}

PlugView::PlugView(Component& owner, const clap_plugin_gui& gui)
    : owner_(owner), gui_(gui), timer_([](void* self) { static_cast<PlugView*>(self)->tick(); }, this) {
  owner_.addRef();
}

PlugView::~PlugView() {
  closeWindow();
  owner_.viewClosed(this);
  owner_.release();
}

tresult PLUGIN_API PlugView::queryInterface(const TUID requested, void** obj) {
  if (!obj) return kInvalidArgument;
  if (FUnknown::iid == requested || IPlugView::iid == requested) {
    addRef();
    *obj = static_cast<IPlugView*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API PlugView::addRef() { return ++refs_; }

uint32 PLUGIN_API PlugView::release() {
  const uint32 left = --refs_;
  if (left == 0) delete this;
  return left;
}

bool PlugView::openWindow() {
  if (windowOpen_) return true;
  if (!gui_.create(owner_.clap(), clapWindowApi(), false)) return false;
  windowOpen_ = true;
  gui_.get_size(owner_.clap(), &width_, &height_);
  return true;
}

void PlugView::closeWindow() {
  timer_.stop();
  attached_ = false;
  if (!windowOpen_) return;
  windowOpen_ = false;
  gui_.destroy(owner_.clap());
  owner_.editorClosed();
}

void PlugView::tick() {
  const auto* timer = static_cast<const clap_plugin_timer_support*>(
      owner_.clap()->get_extension(owner_.clap(), CLAP_EXT_TIMER_SUPPORT));
  if (timer && timer->on_timer) timer->on_timer(owner_.clap(), 0);
  owner_.onMainTimer();
}

tresult PLUGIN_API PlugView::isPlatformTypeSupported(FIDString type) {
  return type && std::strcmp(type, vst3ParentType()) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API PlugView::attached(void* parent, FIDString type) {
  if (!parent || !type) return kInvalidArgument;
  if (attached_ || isPlatformTypeSupported(type) != kResultTrue || !openWindow()) return kResultFalse;
  const clap_window window = clapWindowOf(parent);
  if (!gui_.set_parent(owner_.clap(), &window)) return kResultFalse;
  gui_.show(owner_.clap());
  attached_ = true;
  timer_.start({frame_, owner_.hostContext()}, tickMs);
  return kResultOk;
}

tresult PLUGIN_API PlugView::removed() {
  if (!attached_) return kResultFalse;
  closeWindow();
  return kResultOk;
}

tresult PLUGIN_API PlugView::getSize(ViewRect* size) {
  if (!size) return kInvalidArgument;
  if (windowOpen_) gui_.get_size(owner_.clap(), &width_, &height_);
  *size = {0, 0, static_cast<int32>(width_), static_cast<int32>(height_)};
  return kResultOk;
}

tresult PLUGIN_API PlugView::onSize(ViewRect* newSize) {
  if (!newSize) return kInvalidArgument;
  const int32 width = newSize->getWidth();
  const int32 height = newSize->getHeight();
  if (!windowOpen_ || width <= 0 || height <= 0) return kResultFalse;
  if (!gui_.set_size(owner_.clap(), static_cast<uint32_t>(width), static_cast<uint32_t>(height)))
    return kResultFalse;
  width_ = static_cast<uint32_t>(width);
  height_ = static_cast<uint32_t>(height);
  return kResultOk;
}

tresult PLUGIN_API PlugView::setFrame(IPlugFrame* frame) {
  frame_ = frame;
  return kResultOk;
}

tresult PLUGIN_API PlugView::canResize() {
  return gui_.can_resize(owner_.clap()) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API PlugView::checkSizeConstraint(ViewRect* rect) {
  if (!rect) return kInvalidArgument;
  if (!windowOpen_) return kResultFalse;
  const int32 width = rect->getWidth();
  const int32 height = rect->getHeight();
  auto w = static_cast<uint32_t>(width > 0 ? width : 0);
  auto h = static_cast<uint32_t>(height > 0 ? height : 0);
  if (!gui_.adjust_size(owner_.clap(), &w, &h)) return kResultFalse;
  rect->right = rect->left + static_cast<int32>(w);
  rect->bottom = rect->top + static_cast<int32>(h);
  return kResultOk;
}

void PlugView::requestResize(uint32_t width, uint32_t height) {
  if (!frame_) return;
  ViewRect rect{0, 0, static_cast<int32>(width), static_cast<int32>(height)};
  frame_->resizeView(this, &rect);
}

}  // namespace kit::vst3
