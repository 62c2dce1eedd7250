#include "product/DunloMeters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <nanovg.h>

#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/draw/Theme.h"
#include "product/Dunlo.h"

namespace qor {

namespace {

constexpr double silentMeanSquare = 1e-6;  // -60 dB
constexpr float floorDb = -60.0F;          // the bars' left end
constexpr double holdSeconds = 1.5, fallDbPerSecond = 24.0;

float toDb(float linear) { return linear > 0.0F ? 20.0F * std::log10(linear) : -200.0F; }

}  // namespace

std::string phoneReadoutText(double in, double out) {
  if (!(in > 0.0) || !(out > 0.0)) return "Phone --";
  char text[32];
  std::snprintf(text, sizeof text, "Phone %+.1f dB", 10.0 * std::log10(out / in));
  return text;
}

void PhoneWindow::prepare(double sampleRate) {
  designSmallSpeaker(inBand, sampleRate);
  designSmallSpeaker(outBand, sampleRate);
  for (auto* band : {&inBand, &outBand})
    for (auto& section : *band) section.clear();
  window = {};
  current = 0;
  pieceLength = static_cast<std::size_t>(std::max(1.0, sampleRate / 10.0));
}

void PhoneWindow::add(const float* in, const float* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    float x = in[i], y = out[i];
    for (auto& s : inBand) x = s.step(x);
    for (auto& s : outBand) y = s.step(y);
    const double bandIn = x, bandOut = y, full = in[i];
    Piece& p = window[current];
    p.in += bandIn * bandIn;
    p.out += bandOut * bandOut;
    p.full += full * full;
    if (++p.n == pieceLength) {
      current = (current + 1) % pieces;
      window[current] = {};
    }
  }
}

double PhoneWindow::sums(double Piece::*field) const {
  double sum = 0.0;
  std::size_t n = 0;
  for (const Piece& p : window) sum += p.*field, n += p.n;
  return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

double PhoneWindow::inMeanSquare() const {
  return sums(&Piece::full) < silentMeanSquare ? 0.0 : sums(&Piece::in);
}
double PhoneWindow::outMeanSquare() const { return sums(&Piece::out); }

LevelMeters::LevelMeters(Dunlo& dunlo, kit::ui::Rect r) : Widget(r), dunlo_(dunlo) {}

void LevelMeters::readHistories() {
  const double rate = dunlo_.outputHistory.sampleRate;
  if (rate != rate_) {
    rate_ = rate;
    phone_.prepare(rate);
  }
  // The input is written at a block's start, the output at its end: what both hold.
  const std::uint64_t written = std::min(dunlo_.inputHistory.written.load(std::memory_order_acquire),
                                         dunlo_.outputHistory.written.load(std::memory_order_acquire));
  constexpr std::size_t most = kit::SignalHistory::capacity / 4;
  if (written <= read_) {
    read_ = std::min(read_, written);  // a new instance's counters, never lower otherwise
    return;
  }
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(written - read_, most));
  std::vector<float> in(n), out(n);
  const std::uint64_t inBack = dunlo_.inputHistory.written.load(std::memory_order_acquire) - written;
  const std::uint64_t outBack = dunlo_.outputHistory.written.load(std::memory_order_acquire) - written;
  if (!dunlo_.inputHistory.read(in.data(), n, nullptr, inBack) ||
      !dunlo_.outputHistory.read(out.data(), n, nullptr, outBack)) {
    read_ = written;  // overrun: skip ahead
    return;
  }
  phone_.add(in.data(), out.data(), n);
  read_ = written;
}

void LevelMeters::animate(double dt) {
  if (dunlo_.frozen) return;
  const float peaks[2] = {dunlo_.inputPeak.exchange(0.0F, std::memory_order_relaxed),
                          dunlo_.outputPeak.exchange(0.0F, std::memory_order_relaxed)};
  for (int i = 0; i < 2; ++i) {
    Meter& m = meters_[i];
    const float fall = std::pow(10.0F, static_cast<float>(-fallDbPerSecond * dt / 20.0));
    m.level = std::max(peaks[i], m.level * fall);
    m.holdAge += dt;
    if (peaks[i] >= m.hold || m.holdAge > holdSeconds) {
      m.hold = std::max(peaks[i], m.holdAge > holdSeconds ? m.level : m.hold);
      if (peaks[i] >= m.hold) m.holdAge = 0;
    }
    if (peaks[i] > 1.0F) m.clipped = true;
  }
  readHistories();
}

bool LevelMeters::animating() const {
  if (dunlo_.frozen) return false;  // the meters hold with the pictures
  const float floorLinear = std::pow(10.0F, floorDb / 20.0F);
  const auto shows = [floorLinear](float linear) { return linear > floorLinear; };
  for (const Meter& m : meters_)
    if (shows(m.level) || shows(m.hold)) return true;
  if (shows(dunlo_.inputPeak.load(std::memory_order_relaxed)) ||
      shows(dunlo_.outputPeak.load(std::memory_order_relaxed)))
    return true;
  // The readout moves while samples arrive for a window that still holds sound; a
  // stopped host leaves it showing the last level.
  const std::uint64_t written = std::min(dunlo_.inputHistory.written.load(std::memory_order_acquire),
                                         dunlo_.outputHistory.written.load(std::memory_order_acquire));
  return written != read_ && phone_.inMeanSquare() > 0.0;
}

void LevelMeters::mouseDown(kit::ui::Point, bool) {
  for (Meter& m : meters_) m.clipped = false;
}

std::optional<kit::ui::Help> LevelMeters::help() const {
  return kit::ui::Help{
      "Meters",
      "Peaks in and out; a red light means a sample went over full scale, click to clear it. "
      "Phone: how much louder the output reads than the input in the phone band, over the "
      "last 3 s."};
}

void LevelMeters::draw(NVGcontext* vg) {
  using namespace kit::ui;
  const Theme& theme = currentTheme();
  const Rect r = bounds;
  const char* names[2] = {"In", "Out"};
  const float barX = r.x + 30.0F, barW = r.w - 30.0F - 18.0F;
  for (int i = 0; i < 2; ++i) {
    const Meter& m = meters_[i];
    const float y = r.y + 4.0F + static_cast<float>(i) * 16.0F;
    drawLabel(vg, r.x, y + 5.0F, names[i], colour(palette::dimText), NVG_ALIGN_LEFT | NVG_ALIGN_MIDDLE);
    roundedRect(vg, {barX, y, barW, 10.0F}, 2.0F);
    nvgFillColor(vg, colour(palette::nearBlack));
    nvgFill(vg);
    const auto at = [&](float linear) {
      return std::clamp((toDb(linear) - floorDb) / -floorDb, 0.0F, 1.0F) * barW;
    };
    if (const float w = at(m.level); w > 0.5F) {
      nvgBeginPath(vg);
      nvgRect(vg, barX, y + 1.0F, w, 8.0F);
      nvgFillColor(vg, colour(theme.accent));
      nvgFill(vg);
    }
    if (const float h = at(m.hold); h > 0.5F) {
      nvgBeginPath(vg);
      nvgRect(vg, barX + h - 1.5F, y, 1.5F, 10.0F);
      nvgFillColor(vg, colour(palette::brightText));
      nvgFill(vg);
    }
    nvgBeginPath(vg);
    nvgCircle(vg, r.x + r.w - 6.0F, y + 5.0F, 4.0F);
    nvgFillColor(vg, m.clipped ? nvgRGB(232, 64, 48) : colour(palette::helpBorder));
    nvgFill(vg);
  }
  drawText(vg, r.x, r.y + r.h - 12.0F, readout(), fonts::monoMedium, 14.0F, colour(theme.accentText),
           NVG_ALIGN_LEFT | NVG_ALIGN_MIDDLE);
}

}  // namespace qor
