/*
 * Decides after each drawn frame which screenshots the environment asks for and takes them through
 * one replaceable shooter function. Window events only set a counter to zero; afterFrame then
 * advances the counters and shoots at chosen counts, so a picture shows a drawn frame and not the
 * moment of the event. Frame statistics are kept apart from this, by countFrame, until report
 * prints them.
 */
#include "kit/shot/Capture.h"

#include "kit/glyph/DecimalText.h"
#include "kit/shot/IconExport.h"
#include "kit/shot/Png.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kit::shot {
namespace {
const char* variable(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so callers need only test for null.
  return value && *value ? value : nullptr;
}

// The close report, with a "." whatever the process locale.
std::string reportLine(int busiestSecond, unsigned ticksPerFrame, double renderTime) {
  std::string line = "   frames: " + std::to_string(busiestSecond) +
                     " in the busiest second, a frame every " + std::to_string(ticksPerFrame) + " tick(s), ";
  glyph::appendDecimal(line, renderTime * 1000.0, 2);
  line += " ms each\n";
  return line;
}
}  // namespace

void captureWindow(const char* path, int w, int h) {
  if (!path || w <= 0 || h <= 0) return;
  std::vector<uint8_t> pixels = readPixels(w, h);
  // The window is drawn opaque, but back-buffer alpha is undefined (zero under Xvfb).
  makeOpaque(pixels);
  writePng(path, w, h, pixels);
}

Capture::Capture() : Capture(captureWindow) {}

Capture::Capture(Shooter shooter) : shooter_(std::move(shooter)) {
  if (const char* folder = variable("KIT_SHOT_FRAMES")) frameFolder_ = folder;
}

bool Capture::shotPending(uint32_t frameCount) const {
  return frameCount < shotFrame && std::getenv("KIT_SHOT") != nullptr;
}

void Capture::countFrame(double now) {
  // A counting period starts at the first frame a second or more after the last start, not on
  // whole seconds. From a start at 0.0, a frame at 1.2 opens the next period at 1.2 and is its
  // first frame.
  if (now - secondStart_ >= 1.0) {
    secondStart_ = now;
    framesThisSecond_ = 0;
  }
  ++framesThisSecond_;
  busiestSecond_ = std::max(busiestSecond_, framesThisSecond_);
}

void Capture::exportLogoOnce(NVGcontext* vg, glyph::Glyph icon, const Theme& theme) {
  if (logoExported_ || !vg) return;
  // Set before the lookup, so the environment is asked once even when no export is wanted. A null
  // context returns earlier and leaves a later call free to export.
  logoExported_ = true;
  if (const char* stem = variable("KIT_SHOT_LOGO")) exportIcon(vg, stem, icon, theme);
}

void Capture::shoot(const char* name, const FrameFacts& frame) const {
  if (const char* path = variable(name)) shooter_(path, frame.nativeWidth, frame.nativeHeight);
}

// Captured once on the state's second frame; again only after it was off for a frame.
void Capture::stateHook(int& counter, bool on, const char* name, const FrameFacts& frame) const {
  counter = on ? counter + 1 : 0;
  if (counter == 2) shoot(name, frame);
}

// Counts frames since the trigger; shoots when the count before this frame is in `at`.
void Capture::oneShotHook(int& counter, std::initializer_list<int> at, const char* name,
                          const FrameFacts& frame) const {
  // Below zero is idle. With the list {0, 39}, the first frame after the trigger finds 0 and the
  // fortieth finds 39; later frames go on counting without a picture, until a new trigger starts
  // again from 0.
  if (counter < 0) return;
  const int before = counter++;
  if (std::find(at.begin(), at.end(), before) != at.end()) shoot(name, frame);
}

void Capture::afterFrame(const FrameFacts& frame) {
  if (frame.frameCount == shotFrame) shoot("KIT_SHOT", frame);
  if (frameFolder_) {
    char name[32];
    // Padding to five digits keeps names in frame order up to 99999. A 32-bit count has at most
    // ten digits, so the text needs no more than 22 of the 32 bytes.
    std::snprintf(name, sizeof name, "/frame-%05u.png", static_cast<unsigned>(frame.frameCount));
    shooter_((*frameFolder_ + name).c_str(), frame.nativeWidth, frame.nativeHeight);
  }
  stateHook(menu_, frame.menuOpen, "KIT_SHOT_MENU", frame);
  stateHook(help_, frame.helpOn, "KIT_SHOT_HELP", frame);
  stateHook(edit_, frame.editing, "KIT_SHOT_EDIT", frame);
  stateHook(browser_, frame.browserOpen, "KIT_SHOT_BROWSER", frame);
  oneShotHook(resized_, {0}, "KIT_SHOT_RESIZED", frame);
  oneShotHook(layout_, {0, 39}, "KIT_SHOT_LAYOUT", frame);
  oneShotHook(drop_, {0}, "KIT_SHOT_DROP", frame);
}

void Capture::report(unsigned ticksPerFrame, double renderTime) const {
  if (!variable("KIT_SHOT")) return;
  std::fputs(reportLine(busiestSecond_, ticksPerFrame, renderTime).c_str(), stdout);
  std::fflush(stdout);
}

std::unique_ptr<ui::CaptureHook> makeCapture() { return std::make_unique<Capture>(); }

}  // namespace kit::shot
