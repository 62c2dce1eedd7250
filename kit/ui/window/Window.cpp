// The editor window: Pugl set-up, sizes, the frame loop (tick and render) and the
// translation of Pugl events into View operations.
#include "kit/ui/window/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <nanovg.h>

#include "kit/plugin/Plugin.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/GlFunctions.h"
#include "kit/ui/draw/GlLoader.h"
#include "kit/ui/widgets/Header.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/view/ParamMenu.h"
#include "kit/ui/widgets/PresetBar.h"
#include "kit/ui/widgets/PresetBrowser.h"
#include "kit/ui/widgets/PresetFileDrop.h"
#include "kit/ui/widgets/PresetNotice.h"
#include "kit/ui/window/Pugl.h"
#include "kit/ui/draw/Theme.h"
#include "kit/ui/window/WindowPlatform.h"

namespace kit::ui {
namespace {

constexpr double doubleClickSeconds = 0.35;
constexpr float gripSize = 16.0F;

// The logical side that still fits maxNativeSide at the largest zoom.
constexpr float maxLogicalSide = static_cast<float>(Window::maxNativeSide / 3);

double saneZoom(double z) { return std::isfinite(z) ? std::clamp(z, 0.5, Window::maxZoom) : 1.0; }

// A remembered or default logical side, within minimum and maximum; an unusable
// number (NaN, infinite, zero or negative) gives the fallback.
float saneSide(float side, float fallback, float minimum) {
  if (!std::isfinite(side) || side <= 0.0F) side = fallback;
  return std::clamp(side, std::min(minimum, maxLogicalSide), maxLogicalSide);
}

bool fineMods(uint32_t mods) { return (mods & (PUGL_MOD_SHIFT | PUGL_MOD_CTRL)) != 0; }

}  // namespace

struct WindowEvents {
  static PuglStatus onEvent(PuglView* view, const PuglEvent* event) {
    auto* window = static_cast<Window*>(puglGetHandle(view));
    if (window && event) {
      const Window::Handling handling(*window);
      dispatch(*window, *event);
    }
    return PUGL_SUCCESS;
  }
  static void dispatch(Window& w, const PuglEvent& e);
};

uint32_t Window::nativeSide(float logical, double zoom) {
  return static_cast<uint32_t>(std::lround(static_cast<double>(logical) * zoom));
}

Window::Window(Plugin& plugin, double zoom) : plugin_(plugin), zoom_(saneZoom(zoom)) {
  capture_ = makeCaptureHook();
  const EditorSize def = plugin.defaultEditorSize();
  const EditorSize min = plugin.minEditorSize();
  const bool remembered = plugin.editorSize.width > 0.0F;
  logicalWidth_ = saneSide(remembered ? plugin.editorSize.width : def.width, def.width, min.width);
  logicalHeight_ = saneSide(remembered ? plugin.editorSize.height : def.height, def.height, min.height);
  paramCache_.assign(plugin.params.count(), std::numeric_limits<double>::quiet_NaN());

  const clap_plugin_descriptor* desc = plugin.clapPlugin()->desc;
  view_.helpTexts.name = desc && desc->name ? desc->name : "";
  view_.helpTexts.description = std::string(plugin.description());
  view_.helpTexts.version = desc && desc->version ? desc->version : "";
  view_.helpTexts.brand = desc && desc->vendor ? desc->vendor : "";
  view_.reset(logicalWidth_, logicalHeight_);
  // The zoom button offers only the steps at which the editor fits its screen.
  view_.zoomFits = [this](double step) {
    const std::optional<ScreenSize> screen = realized_ ? screenSizeOf(puglView_) : std::nullopt;
    return !screen || (nativeSide(logicalWidth_, step) <= screen->width &&
                       nativeSide(logicalHeight_, step) <= screen->height);
  };
  build();

  world_ = puglNewWorld(PUGL_MODULE, 0);
  if (!world_) return;
  puglView_ = puglNewView(world_);
  if (!puglView_) return;
  puglSetHandle(puglView_, this);
  puglSetBackend(puglView_, glBackend());
  puglSetEventFunc(puglView_, &WindowEvents::onEvent);
  puglSetWindowTitle(puglView_, view_.helpTexts.name.c_str());
  puglSetSizeHint(puglView_, PUGL_DEFAULT_SIZE, static_cast<PuglSpan>(nativeWidth()),
                  static_cast<PuglSpan>(nativeHeight()));
  puglSetSize(puglView_, nativeWidth(), nativeHeight());
  puglSetViewHint(puglView_, PUGL_RESIZABLE, PUGL_FALSE);
  puglSetViewHint(puglView_, PUGL_DOUBLE_BUFFER, PUGL_TRUE);
  puglSetViewHint(puglView_, PUGL_SWAP_INTERVAL, 0);
  puglSetViewHint(puglView_, PUGL_STENCIL_BITS, 8);
  puglSetViewHint(puglView_, PUGL_CONTEXT_VERSION_MAJOR, 3);
  puglSetViewHint(puglView_, PUGL_CONTEXT_VERSION_MINOR, 3);
  puglSetViewHint(puglView_, PUGL_USE_COMPAT_PROFILE, PUGL_FALSE);
}

Window::~Window() {
  if (capture_) capture_->report(ticksPerFrame_, renderTime_);
  dialog_.reset();  // a dialog still open closes with the editor
  drop_.reset();    // before the native window goes
  releaseInput();
  // Closing with the keyboard focus would leave the host with none.
  if (realized_ && embedding_.hasFocus(puglView_)) embedding_.focusHost(puglView_);
  realized_ = false;
  keyboardFocusTaken_ = false;
  if (puglView_) {
    // The destroy event frees the framebuffers' GL objects and the NanoVG context
    // while the GL context is current.
    if (world_)
      embedding_.freeView(world_, puglView_);
    else
      puglFreeView(puglView_);
    puglView_ = nullptr;
  }
  if (world_) puglFreeWorld(world_);
  world_ = nullptr;
  // The View and its widgets go with the members.
}

void Window::releaseInput() {
  const bool pressHeld = view_.captured() != nullptr;
  resizing_ = false;
  view_.endEdit(false);
  view_.closeMenu();
  view_.mouseUp();  // the held widget ends its gesture
  if (pressHeld) plugin_.endAllChanges();
}

Window::Handling::Handling(Window& window) : window_(window.lifetime_) { ++window.handlingDepth_; }

Window::Handling::~Handling() {
  const std::shared_ptr<Window*> alive = window_.lock();
  if (!alive) return;
  Window& window = **alive;
  if (--window.handlingDepth_ == 0 && window.rebuildPending_) window.rebuild();
}

void Window::rebuild() {
  rebuildPending_ = false;
  view_.reset(logicalWidth_, logicalHeight_);
  build();
  redrawRequested_ = true;
  if (capture_) capture_->sizeChanged();
}

void Window::build() {
  viewRevision_ = plugin_.viewRevision();
  const float w = view_.width();
  const float h = view_.height();
  const bool presets = !plugin_.factoryPresets().empty();
  // Under everything: a preset file dropped on the editor loads.
  if (presets) view_.add(std::make_unique<PresetFileDrop>(plugin_, browser_, Rect{0.0F, 0.0F, w, h}));
  view_.add(std::make_unique<Header>(plugin_, view_, Rect{0.0F, 0.0F, w, 48.0F}));
  if (presets)
    view_.add(std::make_unique<PresetBar>(plugin_, view_, browser_, Rect{232.0F, 8.0F, w - 360.0F, 32.0F}));
  plugin_.buildView(view_);
  // Last, so that it lies over everything else while open.
  if (presets) {
    view_.add(
        std::make_unique<PresetBrowser>(plugin_, view_, browser_, Rect{16.0F, 48.0F, w - 32.0F, h - 64.0F}));
    // Over the browser too: under the bar's name field, where Save is answered.
    view_.add(std::make_unique<PresetNotice>(browser_, Rect{268.0F, 44.0F, w - 284.0F, 24.0F}));
  }
}

uint32_t Window::nativeWidth() const { return nativeSide(logicalWidth_, zoom_); }
uint32_t Window::nativeHeight() const { return nativeSide(logicalHeight_, zoom_); }

void Window::adjustSize(uint32_t& width, uint32_t& height) const {
  if (!plugin_.resizable()) {
    width = nativeWidth();
    height = nativeHeight();
    return;
  }
  const EditorSize min = plugin_.minEditorSize();
  const uint32_t largest = nativeSide(maxLogicalSide, zoom_);
  width = std::clamp(width, std::min(nativeSide(min.width, zoom_), largest), largest);
  height = std::clamp(height, std::min(nativeSide(min.height, zoom_), largest), largest);
}

bool Window::setSize(uint32_t width, uint32_t height) {
  uint32_t w = width;
  uint32_t h = height;
  adjustSize(w, h);
  if (w != width || h != height) return false;
  if (width == nativeWidth() && height == nativeHeight()) return true;
  logicalWidth_ = static_cast<float>(width / zoom_);
  logicalHeight_ = static_cast<float>(height / zoom_);
  plugin_.editorSize = {logicalWidth_, logicalHeight_};
  // Asked from inside a widget's handler (a preset it loaded holds a size): the widgets
  // are made again once the handler has returned.
  if (handlingDepth_ > 0)
    rebuildPending_ = true;
  else
    rebuild();
  if (puglView_) puglSetSize(puglView_, width, height);
  embedding_.resize(width, height);
  return true;
}

void Window::setScale(double zoom) {
  zoom_ = saneZoom(zoom);
  redrawRequested_ = true;
  if (puglView_) puglSetSize(puglView_, nativeWidth(), nativeHeight());
  embedding_.resize(nativeWidth(), nativeHeight());
}

bool Window::setParent(uintptr_t parent) {
  if (parentTried_) return realized_ && parent == embedding_.hostParent();
  parentTried_ = true;
  if (!world_ || !puglView_) return false;
  realized_ = embedding_.realize(world_, puglView_, parent, nativeWidth(), nativeHeight());
  if (realized_) acceptFiles();
  return realized_;
}

// Files dragged onto the editor from the desktop: positions arrive in native pixels of
// the editor's window, paths as the platform gives them; widgets get UTF-8 text.
void Window::acceptFiles() {
  drop_.reset();
  const auto utf8 = [](const PathList& paths) {
    std::vector<std::string> texts;
    for (const auto& path : paths) {
      const std::u8string text = path.u8string();
      texts.emplace_back(text.begin(), text.end());
    }
    return texts;
  };
  const auto logical = [this](double x, double y) {
    return Point{static_cast<float>(x / zoom_), static_cast<float>(y / zoom_)};
  };
  DropCallbacks callbacks;
  callbacks.filesOver = [this, utf8, logical](double x, double y, const PathList& paths) {
    redrawRequested_ = true;
    return view_.fileDragOver(logical(x, y), utf8(paths));
  };
  callbacks.filesLeave = [this] {
    redrawRequested_ = true;
    view_.fileDragLeave();
  };
  callbacks.filesDrop = [this, utf8, logical](double x, double y, const PathList& paths) {
    const Handling handling(*this);
    plugin_.beginChange();
    const bool dropped = view_.fileDrop(logical(x, y), utf8(paths));
    plugin_.endChange();  // one undo step
    redrawRequested_ = true;
    if (dropped && capture_) capture_->fileDropped();
    return dropped;
  };
  drop_ = std::make_unique<DropRegistration>(reinterpret_cast<void*>(puglGetNativeView(puglView_)),
                                             std::move(callbacks));
}

void Window::closeAfterDialog() {
  closeAfterDialog_ = true;
  releaseInput();
  view_.reset(logicalWidth_, logicalHeight_);
  view_.fileRequest.reset();
  closeModalFileDialog();
}

// One dialog at a time: a request posted while one is open brings nothing new. The
// answer is given inside a change bracket, and never to a widget that has gone since.
bool Window::runFileRequest() {
  if (dialog_) {
    if (view_.fileRequest) {
      FileRequest ignored = std::move(*view_.fileRequest);
      view_.fileRequest.reset();
      if (ignored.onBusy) ignored.onBusy();
      redrawRequested_ = true;
    }
    const bool requesterGone = dialogRequest_.requester && dialogGeneration_ != view_.widgetGeneration();
    std::filesystem::path chosen;
    const FileDialog::State state = requesterGone ? FileDialog::State::closed : dialog_->poll(chosen);
    if (state == FileDialog::State::running) return true;
    dialog_.reset();
    redrawRequested_ = true;
    if (state == FileDialog::State::unavailable && !requesterGone && dialogRequest_.onNoDialog)
      dialogRequest_.onNoDialog(FileDialog::unavailableReason());
    if (state == FileDialog::State::chosen && dialogRequest_.onChosen) {
      const Handling handling(*this);
      plugin_.beginChange();
      dialogRequest_.onChosen(chosen);
      plugin_.endChange();
    }
    dialogRequest_ = {};
    return true;
  }
  if (!view_.fileRequest) return true;
  FileRequest request = std::move(*view_.fileRequest);
  view_.fileRequest.reset();
  if (!realized_) return true;  // nowhere to show it
  inDialog_ = true;
  dialog_ = FileDialog::open(reinterpret_cast<void*>(puglGetNativeView(puglView_)), request.filterName,
                             request.filterSpec);
  inDialog_ = false;
  if (closeAfterDialog_) {  // the host closed the editor from inside the dialog's loop
    delete this;
    return false;
  }
  redrawRequested_ = true;
  if (!dialog_) {
    if (request.onNoDialog) request.onNoDialog(FileDialog::unavailableReason());
    return true;
  }
  // Presses while a modal dialog ran were for it, not for another one.
  view_.fileRequest.reset();
  dialogRequest_ = std::move(request);
  dialogGeneration_ = view_.widgetGeneration();
  return runFileRequest();  // a modal dialog has its answer already
}

void Window::show() {
  if (realized_) showPassive(puglView_);  // visible without taking the focus
}

void Window::hide() {
  if (realized_) puglHide(puglView_);
}

bool Window::anyParameterChanged() const {
  const auto table = plugin_.params.table();
  for (size_t i = 0; i < table.size(); ++i) {
    const double now = plugin_.paramValue(table[i].id);
    if (std::isnan(now) || std::isnan(paramCache_[i]) || now != paramCache_[i]) return true;
  }
  return false;
}

void Window::tick() {
  // The host may fire its timer from inside a modal dialog's loop.
  if (!world_ || inDialog_) return;
  embedding_.update(world_);
  if (drop_) drop_->poll();
  takePaste();
  if (!runFileRequest()) return;  // this window is gone
  if (std::function<void()> action = view_.takeChosenAction()) {
    runChosenAction(std::move(action));
    return;  // the window may be gone; the next tick carries on
  }
  // Pugl's X11 back end never reports focus changes: notice the loss here.
  if (realized_ && hadFocus_ && !embedding_.hasFocus(puglView_)) focusLost();
  ++tickCount_;
  if (plugin_.viewRevision() != viewRevision_) {
    view_.reset(logicalWidth_, logicalHeight_);
    build();
    redrawRequested_ = true;
    if (capture_) capture_->layoutRebuilt();
  }
  if (!realized_ || !puglGetVisible(puglView_)) return;
  // A screenshot run keeps drawing until its frame is reached; otherwise an idle
  // editor would draw once.
  const bool captureWants = capture_ && (capture_->framesOn() || capture_->shotPending(frameCount_));
  // When an animation ends, the frame on screen may show its last moving state (a live
  // arc, say): it is drawn once more.
  const bool animating = view_.animating();
  const bool stillFrameDue = shownAnimating_ && !animating;
  const bool draw = redrawRequested_ || captureWants || stillFrameDue ||
                    (animating && tickCount_ % ticksPerFrame_ == 0) || anyParameterChanged();
  // An expose lost on the way (the window was unmapped meanwhile) is posted again.
  constexpr uint32_t exposeWaitTicks = 8;
  if (!draw || (redisplayPending_ && tickCount_ - redisplayPostedAt_ < exposeWaitTicks)) return;
  embedding_.postRedisplay(puglView_);
  redisplayPending_ = true;
  redisplayPostedAt_ = tickCount_;
}

// A chosen menu entry runs here, after Pugl has finished dispatching, because a host's
// perform may resize the editor or destroy it (and this window with it): nothing of the
// window is touched after the action.
void Window::runChosenAction(std::function<void()> action) {
  redrawRequested_ = true;
  Plugin& plugin = plugin_;
  const Handling handling(*this);  // a rebuild the action asks for waits for its end
  plugin.beginChange();            // one undo step, also when the press that chose it has ended
  action();
  plugin.endChange();
}

void Window::render() {
  // Input, a parameter or a host's request may change any widget: the view's still
  // pictures are made again. Frames for animation alone reuse them.
  if (redrawRequested_ || anyParameterChanged()) view_.stillChanged();
  redrawRequested_ = false;
  redisplayPending_ = false;
  const auto table = plugin_.params.table();
  for (size_t i = 0; i < table.size(); ++i) paramCache_[i] = plugin_.paramValue(table[i].id);

  const double now = puglGetTime(world_);
  const bool fixedSteps = capture_ && capture_->framesOn();
  const double dt = lastFrameTime_ > 0.0 && !fixedSteps ? now - lastFrameTime_ : 1.0 / 60.0;
  lastFrameTime_ = now;
  if (capture_) capture_->countFrame(now);
  setCurrentTheme(plugin_.theme);
  if (vg_ && capture_) capture_->exportLogoOnce(vg_, plugin_.icon, currentTheme());

  const auto w = static_cast<GLsizei>(nativeWidth());
  const auto h = static_cast<GLsizei>(nativeHeight());
  const auto scale = static_cast<float>(zoom_);
  if (vg_) view_.renderOffscreen(vg_, scale, dt);
  glViewport(0, 0, w, h);
  // Black without a drawing context; the view's background with one.
  const std::array<float, 4> clear =
      vg_ ? View::backgroundColour() : std::array<float, 4>{0.0F, 0.0F, 0.0F, 1.0F};
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (vg_) {
    view_.copyStill();
    nvgBeginFrame(vg_, logicalWidth_, logicalHeight_, scale);
    view_.draw(vg_, dt);
    if (plugin_.resizable()) {
      nvgStrokeColor(vg_, colour(palette::grip));
      nvgStrokeWidth(vg_, 1.0F);
      for (int i = 1; i <= 3; ++i) {
        const auto d = static_cast<float>(4 * i);
        nvgBeginPath(vg_);
        nvgMoveTo(vg_, logicalWidth_ - d, logicalHeight_ - 2.0F);
        nvgLineTo(vg_, logicalWidth_ - 2.0F, logicalHeight_ - d);
        nvgStroke(vg_);
      }
    }
    nvgEndFrame(vg_);
  }
  // Asked after drawing: a knob whose caption the frame brought up to date is done.
  shownAnimating_ = view_.animating();

  double r = puglGetTime(world_) - now;
  if (renderTimeValid_) r = renderTime_ + (r - renderTime_) * 0.1;
  renderTime_ = r;
  renderTimeValid_ = true;
  if (r > 0.006)
    ticksPerFrame_ = 2;
  else if (r < 0.003)
    ticksPerFrame_ = 1;
  ++frameCount_;
  FrameFacts facts;
  facts.frameCount = frameCount_;
  facts.nativeWidth = static_cast<int>(w);
  facts.nativeHeight = static_cast<int>(h);
  facts.menuOpen = view_.menuOpen();
  facts.helpOn = view_.helpMode();
  facts.editing = view_.editing();
  facts.browserOpen = browser_.open;
  if (capture_) capture_->afterFrame(facts);  // reads the back buffer before Pugl swaps it
}

void Window::takeFocus() {
  if (keyboardFocusTaken_ || !realized_) return;
  puglGrabFocus(puglView_);
  keyboardFocusTaken_ = true;
  hadFocus_ = embedding_.hasFocus(puglView_);
}

void Window::focusLost() {
  hadFocus_ = false;
  keyboardFocusTaken_ = false;  // a later press takes it again
  redrawRequested_ = true;
  view_.endEdit(true);
}

void Window::releaseFocusIfUnneeded() {
  if (!keyboardFocusTaken_ || view_.editing() || view_.menuOpen() || view_.keyWidget()) return;
  keyboardFocusTaken_ = false;
  if (realized_ && embedding_.hasFocus(puglView_)) embedding_.focusHost(puglView_);
  hadFocus_ = false;
}

void Window::pressLeft(Point p, bool fine) {
  const double now = puglGetTime(world_);
  if (plugin_.resizable() && p.x >= logicalWidth_ - gripSize && p.x < logicalWidth_ &&
      p.y >= logicalHeight_ - gripSize && p.y < logicalHeight_) {
    resizing_ = true;
    grabOffset_ = {logicalWidth_ - p.x, logicalHeight_ - p.y};
    return;
  }
  const bool isDouble = now - lastClickTime_ < doubleClickSeconds && std::fabs(p.x - lastClick_.x) < 4.0F &&
                        std::fabs(p.y - lastClick_.y) < 4.0F;
  lastClickTime_ = isDouble ? -1.0 : now;
  lastClick_ = p;
  if (view_.editing()) {
    plugin_.beginChange();  // the commit is a step of its own, the press another
    const bool pressGoesOn = view_.endEditForPress(p);
    plugin_.endChange();
    if (!pressGoesOn) {
      if (view_.editing()) takeFocus();
      return;
    }
  }
  plugin_.beginChange();
  view_.mouseDown(p, fine, isDouble);
  if (view_.editing() || view_.keyWidget()) takeFocus();
}

void Window::releaseButton(uint32_t button, Point p, bool fine) {
  if (button == 0) {
    if (resizing_) {
      resizing_ = false;
      return;
    }
    view_.mouseUp();
    plugin_.endAllChanges();
  } else if (button == 1) {
    view_.closeMenu();
    view_.mouseMove(p, fine);
    if (const std::optional<uint32_t> id = view_.paramAt(p)) {
      view_.openMenu(paramMenu(plugin_, *id), p);
      takeFocus();  // Escape must reach the menu; the focus goes back when it closes
    }
  }
}

void Window::requestPaste() {
  if (!realized_) return;
  paste_.request();
  pasteEdit_ = view_.editSerial();
  takePaste();  // where the clipboard answers at once
}

// Pasted text goes only into the edit that asked for it, still running.
void Window::takePaste() {
  std::optional<std::string> text = paste_.poll();
  if (!text || !view_.editing() || view_.editSerial() != pasteEdit_) return;
  view_.textInput(*text);
  redrawRequested_ = true;
}

void Window::keyPress(uint32_t key, uint32_t mods) {
  if (mods & PUGL_MOD_CTRL) {
    const uint32_t c = key | 0x20U;
    if (view_.editing() && c == 'v') {
      requestPaste();
      return;
    }
    if (!view_.editing()) {
      if (c == 'z' && !(mods & PUGL_MOD_SHIFT))
        plugin_.undo();
      else if (c == 'z' || c == 'y')
        plugin_.redo();
      return;
    }
  }
  if (key == PUGL_KEY_ESCAPE && !view_.editing() && (view_.menuOpen() || view_.helpMode())) {
    view_.closeOverlays();
    return;
  }
  if (!view_.editing() && !view_.keyWidget()) return;
  KeyCommand k{};
  switch (key) {
  case '\r':
  case '\n': k = KeyCommand::Enter; break;
  case '\t': k = KeyCommand::Tab; break;
  case PUGL_KEY_ESCAPE: k = KeyCommand::Escape; break;
  case PUGL_KEY_BACKSPACE: k = KeyCommand::Backspace; break;
  case PUGL_KEY_UP: k = KeyCommand::Up; break;
  case PUGL_KEY_DOWN: k = KeyCommand::Down; break;
  default: return;
  }
  view_.keyCommand(k);
}

void WindowEvents::dispatch(Window& w, const PuglEvent& e) {
  const auto at = [&w](double x, double y) {
    return Point{static_cast<float>(x / w.zoom_), static_cast<float>(y / w.zoom_)};
  };
  switch (e.type) {
  case PUGL_CREATE:
    w.vg_ = createVg();
    if (w.vg_) fonts::loadFonts(w.vg_);
    break;
  case PUGL_DESTROY:
    w.view_.releaseFramebuffers();
    deleteVg(w.vg_);
    w.vg_ = nullptr;
    break;
  case PUGL_EXPOSE: w.render(); break;
  case PUGL_FOCUS_OUT: w.focusLost(); break;
  case PUGL_KEY_PRESS:
    w.redrawRequested_ = true;
    w.keyPress(e.key.key, e.key.state);
    break;
  case PUGL_TEXT:
    w.redrawRequested_ = true;
    w.view_.textInput(e.text.string);
    break;
  case PUGL_POINTER_IN: w.redrawRequested_ = true; break;
  case PUGL_POINTER_OUT:
    w.redrawRequested_ = true;
    w.view_.pointerLeave();
    break;
  case PUGL_BUTTON_PRESS:
    w.redrawRequested_ = true;
    if (e.button.button == 0) w.pressLeft(at(e.button.x, e.button.y), fineMods(e.button.state));
    break;
  case PUGL_BUTTON_RELEASE:
    w.redrawRequested_ = true;
    w.releaseButton(e.button.button, at(e.button.x, e.button.y), fineMods(e.button.state));
    break;
  case PUGL_MOTION: {
    w.redrawRequested_ = true;
    const Point p = at(e.motion.x, e.motion.y);
    if (w.resizing_)
      w.plugin_.requestEditorSize(Window::nativeSide(p.x + w.grabOffset_.x, w.zoom_),
                                  Window::nativeSide(p.y + w.grabOffset_.y, w.zoom_));
    else
      w.view_.mouseMove(p, fineMods(e.motion.state));
    break;
  }
  case PUGL_SCROLL:
    w.redrawRequested_ = true;
    w.view_.wheel(at(e.scroll.x, e.scroll.y), static_cast<float>(e.scroll.dy), fineMods(e.scroll.state));
    break;
  default: break;
  }
  w.releaseFocusIfUnneeded();
}

}  // namespace kit::ui
