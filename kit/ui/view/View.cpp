// The View's interaction rules: hit testing, capture, hover, help mode, menus, text
// editing, key routing and the two kinds of drag. Drawing is in ViewDraw.cpp.
#include "kit/ui/view/View.h"

#include <algorithm>

#include "kit/param/Utf8.h"
#include "kit/ui/view/ContextMenu.h"

namespace kit::ui {

View::~View() {
  // Teardown: an edit is dropped, not committed; the widgets go with the list.
  if (editTarget_) editTarget_->editBuffer = nullptr;
  editTarget_ = nullptr;
  menu_.reset();
  children.clear();
}

void View::reset(float newWidth, float newHeight) {
  endEdit(true);
  endEdit(false);  // one the commit opened again (a refused name) goes with its widget
  // A press still held ends as a release would, so the widget closes its gesture
  // before it is destroyed.
  releaseCapture();
  menu_.reset();
  helpTarget_ = nullptr;
  if (payloadTarget_) payloadTarget_->payloadHover = false;
  payload_.reset();
  payloadTarget_ = nullptr;
  hovered_ = nullptr;
  fileTarget_ = nullptr;
  for (auto& child : children) child.reset();  // in list order
  children.clear();
  ++widgetGeneration_;
  // A request survives unless the widget that would be called back is gone.
  if (fileRequest && fileRequest->requester) fileRequest.reset();
  width_ = newWidth;
  height_ = newHeight;
  framebuffersHandedOut_ = 0;
}

Framebuffer& View::framebuffer() {
  if (framebuffersHandedOut_ == framebuffers_.size())
    framebuffers_.push_back(std::make_unique<Framebuffer>());
  return *framebuffers_[framebuffersHandedOut_++];
}

void View::releaseFramebuffers() {
  for (auto& fb : framebuffers_) fb->release();
  stillWhole_.release();
  for (auto& fb : stillUnder_) fb->release();
  for (auto& fb : stillOver_) fb->release();
  stillPainted_ = false;
}

void View::renderOffscreen(NVGcontext* vg, float scale, double dt) {
  for (auto& child : children) child->renderOffscreen(vg, scale, dt);
  // Stepped before the pictures are made: which widgets move is known only then.
  for (auto& child : children) child->animate(dt);
  animated_ = true;
  prepareStill(vg, scale);
}

bool View::animating() const {
  return std::any_of(children.begin(), children.end(), [](const auto& c) { return c->animating(); });
}

Widget* View::widgetAt(Point p) const {
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->hittable() && (*it)->bounds.contains(p)) return it->get();
  return nullptr;
}

Widget* View::helpAt(Point p) const {
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->bounds.contains(p) && (*it)->help()) return it->get();
  return nullptr;
}

Widget* View::keyWidget() const {
  for (const auto& child : children)
    if (child->wantsKeys()) return child.get();
  return nullptr;
}

std::optional<uint32_t> View::paramAt(Point p) const {
  Widget* w = widgetAt(p);
  return w ? w->paramAt() : std::nullopt;
}

// ----- pointer ----------------------------------------------------------------

void View::mouseMove(Point p, bool fine) {
  stillChanged();
  if (menu_) {
    menu_->hover(p);
    return;
  }
  if (captured_) {
    captured_->mouseDrag(p, fine);
    // The drag may have ended the capture (a widget can open a menu or reset the view).
    if (!captured_) return;
    std::optional<Payload> offered = captured_->dragPayload();
    if (!offered) return;
    if (!payload_ && captured_->bounds.contains(p)) return;  // not yet out of the pressed widget
    payload_ = std::move(offered);
    payloadPosition_ = p;
    Widget* target = widgetAt(p);
    if (target == captured_ || (target && !target->acceptsPayload(*payload_))) target = nullptr;
    if (payloadTarget_ != target) {
      if (payloadTarget_) payloadTarget_->payloadHover = false;
      if (target) target->payloadHover = true;
      payloadTarget_ = target;
    }
    return;
  }
  if (helpMode_) helpTarget_ = helpAt(p);
  Widget* w = widgetAt(p);
  if (w != hovered_) {
    if (hovered_) hovered_->hovered = false;
    if (w) w->hovered = true;
    hovered_ = w;
  }
  if (hovered_) hovered_->hover(p);
}

bool View::endEditForPress(Point p) {
  stillChanged();
  if (!editTarget_) return true;
  Widget* const target = widgetAt(p);
  if (target == editTarget_ && editTarget_->editableAt(p)) return false;  // the caret stays
  const uint32_t generation = widgetGeneration_;
  committingByPress_ = true;
  endEdit(true);
  committingByPress_ = false;
  return !editTarget_ && widgetGeneration_ == generation && widgetAt(p) == target;
}

void View::mouseDown(Point p, bool fine, bool isDouble) {
  stillChanged();
  // The first press after typing commits and is still the press it is: a click on a row
  // or a chip right after typing in the search acts at once.
  if (editTarget_ && !endEditForPress(p)) return;
  if (menu_) {
    if (menu_->click(p)) {
      chosenAction_ = menu_->takeChosenAction();
      menu_.reset();
    }
    return;
  }
  Widget* w = widgetAt(p);
  if (helpMode_ && (!w || w->help())) {
    if (!helpAt(p)) {
      helpMode_ = false;
      helpTarget_ = nullptr;
    }
    return;
  }
  // Help-less controls (the help button among them) keep working in help mode.
  if (!w) return;
  captured_ = w;
  if (isDouble && w->editableAt(p)) {
    captured_ = nullptr;
    beginEdit(*w);
    return;
  }
  w->pressed = true;
  if (isDouble)
    w->doubleClick();
  else
    w->mouseDown(p, fine);
}

void View::dropPayloadOnTarget() {
  if (payload_ && payloadTarget_) payloadTarget_->dropPayload(*payload_);
  clearPayload();
}

void View::clearPayload() {
  if (payloadTarget_) payloadTarget_->payloadHover = false;
  payloadTarget_ = nullptr;
  payload_.reset();
}

void View::releaseCapture() {
  Widget* w = captured_;
  if (!w) return;
  captured_ = nullptr;  // first, so a widget that re-enters the View sees no capture
  w->pressed = false;
  w->mouseUp();
}

void View::mouseUp() {
  stillChanged();
  dropPayloadOnTarget();
  releaseCapture();
}

void View::wheel(Point p, float steps, bool fine) {
  stillChanged();
  if (menu_ || helpMode_) return;
  if (Widget* w = widgetAt(p)) w->wheel(steps, fine);
}

void View::pointerLeave() {
  stillChanged();
  if (!hovered_ || captured_) return;  // a drag outside the window keeps its hover
  hovered_->hovered = false;
  hovered_ = nullptr;
}

// ----- overlays -----------------------------------------------------------------

void View::toggleHelp() {
  stillChanged();
  helpMode_ = !helpMode_;
  helpTarget_ = nullptr;
  menu_.reset();
}

void View::openMenu(std::unique_ptr<MenuOverlay> menu) {
  stillChanged();
  endEdit(true);
  dropPayloadOnTarget();
  releaseCapture();
  if (hovered_) hovered_->hovered = false;
  hovered_ = nullptr;
  menu_ = std::move(menu);
}

void View::openMenu(std::vector<MenuItem> items, Point p) {
  openMenu(std::make_unique<ContextMenu>(std::move(items), p, width_, height_));
}

void View::closeOverlays() {
  stillChanged();
  menu_.reset();
  helpMode_ = false;
  helpTarget_ = nullptr;
}

// ----- text editing ----------------------------------------------------------------

void View::beginEdit(Widget& w) {
  stillChanged();
  if (editTarget_) endEdit(true);
  ++editSerial_;
  editText_ = w.editText();
  editOptions_ = w.editOptions();
  editTarget_ = &w;
  w.editBuffer = &editText_;
  setReplaceOnType(true);
}

void View::setReplaceOnType(bool on) {
  replaceOnType_ = on;
  if (editTarget_) editTarget_->replaceOnType = on;
}

void View::endEdit(bool commit) {
  stillChanged();
  Widget* w = editTarget_;
  if (!w) return;
  w->editBuffer = nullptr;
  w->replaceOnType = false;
  editTarget_ = nullptr;
  if (commit) w->commitText(editText_);
}

namespace {

// Characters an edit takes: printable ASCII, a newline where allowed and, for edits in
// any language, every character from U+00A0 on (the C1 controls below it are dropped).
// U+FFFD stands for text that was broken before it arrived (Pugl's Windows back end turns
// each half of a character beyond U+FFFF into one): it is dropped too.
bool editable(char32_t c, const EditOptions& options) {
  if (c == '\n') return options.multiline;
  if (c < 0x80) return c >= 0x20 && c < 0x7F;
  return options.anyLanguage && c >= 0xA0 && c != 0xFFFD;
}

size_t characterCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

void View::textInput(std::string_view utf8) {
  stillChanged();
  if (!editTarget_) return;
  while (!utf8.empty()) {
    char32_t c = 0;
    const size_t length = utf8Character(utf8, c);
    const std::string_view character = utf8.substr(0, length == 0 ? 1 : length);
    utf8.remove_prefix(character.size());
    if (length == 0 || !editable(c, editOptions_)) continue;  // invalid bytes are dropped one by one
    if (replaceOnType_) {
      editText_.clear();
      setReplaceOnType(false);
    }
    if (characterCount(editText_) >= editOptions_.maxLength) continue;
    if (c == ',' && editOptions_.numeric)
      editText_.push_back('.');
    else
      editText_.append(character);
  }
}

void View::keyCommand(KeyCommand k) {
  stillChanged();
  if (editTarget_) {
    switch (k) {
    case KeyCommand::Enter:
    case KeyCommand::Tab:
      committingByKey_ = true;
      endEdit(true);
      committingByKey_ = false;
      return;
    case KeyCommand::Escape: endEdit(false); return;
    case KeyCommand::Backspace:
      if (replaceOnType_) {
        editText_.clear();
        setReplaceOnType(false);
      } else {
        // A whole character: its continuation bytes, then its lead byte.
        while (!editText_.empty() && (static_cast<unsigned char>(editText_.back()) & 0xC0) == 0x80)
          editText_.pop_back();
        if (!editText_.empty()) editText_.pop_back();
      }
      return;
    case KeyCommand::Up:
    case KeyCommand::Down: break;
    }
  }
  if (Widget* w = keyWidget()) w->keyCommand(k);
}

// ----- external files ----------------------------------------------------------------

Widget* View::fileTargetAt(Point p, FilePaths paths) const {
  if (menu_ || helpMode_) return nullptr;
  if (Widget* w = widgetAt(p); w && w->acceptsFiles(paths)) return w;
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->acceptsFilesAnywhere(paths)) return it->get();
  return nullptr;
}

void View::markFileTarget(Widget* target) {
  if (fileTarget_ == target) return;
  if (fileTarget_) fileTarget_->fileHover = false;
  if (target) target->fileHover = true;
  fileTarget_ = target;
}

bool View::fileDragOver(Point p, FilePaths paths) {
  stillChanged();
  markFileTarget(fileTargetAt(p, paths));
  return fileTarget_ != nullptr;
}

void View::fileDragLeave() {
  stillChanged();
  markFileTarget(nullptr);
}

bool View::fileDrop(Point p, FilePaths paths) {
  stillChanged();
  Widget* target = fileTargetAt(p, paths);
  markFileTarget(nullptr);
  if (!target) return false;
  target->dropFiles(paths);
  return true;
}

// ----- help panel placement --------------------------------------------------------------

Point helpPanelOrigin(float viewWidth, float viewHeight, const Rect* target, float panelHeight) {
  constexpr float panelWidth = 270.0F;
  float x = (viewWidth - panelWidth) / 2.0F;
  float y = 64.0F;
  if (target) {
    x = target->x + target->w / 2.0F - panelWidth / 2.0F;
    y = target->y + target->h + 10.0F;
    if (y + panelHeight > viewHeight - 8.0F) y = target->y - 10.0F - panelHeight;
  }
  x = x > viewWidth - 278.0F ? viewWidth - 278.0F : std::max(x, 8.0F);
  const float lowest = viewHeight - 8.0F - panelHeight;
  y = y > lowest ? lowest : std::max(y, 56.0F);
  return {x, y};
}

}  // namespace kit::ui
