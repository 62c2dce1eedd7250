#include "product/FactoryPresets.h"

#include "product/DunloParams.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>

namespace qor {

namespace {

// A preset without a reach value names no "reach" and loads it at 0, as it sounded
// before Reach existed.
constexpr double kNoReach = -1.0;

struct PresetValues {
  const char* name;
  const char* category;
  double frequency;         // Hz
  double amount;            // %
  double character;         // %
  double sub;               // dB
  double tone;              // %
  double reach = kNoReach;  // %
};

// The presets made for phones and laptops lift their low notes into what those play:
// fully for the phone, halfway where the club's speakers matter as much.
constexpr std::array<PresetValues, 15> kPresets = {{
    {"808 Phone", "808", 60, 70, 25, -3, 10, 100},
    {"808 Growl", "808", 55, 75, 70, 0, 20},
    {"Deep Sub Lift", "808", 45, 80, 15, -6, 0},
    {"Synth Bass", "Synth Bass", 100, 50, 30, 0, 0},
    {"Reese Help", "Synth Bass", 90, 45, 60, 0, -20},
    {"Round Mono", "Synth Bass", 110, 40, 10, 0, -30},
    {"Lean Bass", "Synth Bass", 100, 60, 35, -12, 0},
    {"Bass Guitar", "Bass Guitar", 90, 35, 25, 0, -10},
    {"Upright", "Bass Guitar", 80, 30, 10, 0, -40},
    {"Fingered Growl", "Bass Guitar", 100, 45, 55, 0, 10},
    {"Kick Knock", "Kick", 70, 50, 40, 0, 20},
    {"Kick Body", "Kick", 90, 40, 15, 0, -10},
    {"Low End Glue", "Mix", 120, 25, 15, 0, -20},
    {"Phone Rescue", "Mix", 140, 55, 30, 0, 15, 100},
    {"Club And Phone", "Mix", 100, 35, 20, 0, 0, 50},
}};

// printf's "%g" (six significant digits) in the classic locale, whatever the process's.
std::string shortNumber(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

// Every preset turns Small Speaker and Delta off and Mix full on; none names "hq" (nor a
// parameter without a value here), so loading one keeps the quality setting and the
// latency; a parameter it does not name takes the value its key's absence means.
std::optional<double> presetValue(const PresetValues& preset, ParamId id) {
  switch (id) {
  case frequency: return preset.frequency;
  case amount: return preset.amount;
  case character: return preset.character;
  case sub: return preset.sub;
  case tone: return preset.tone;
  case smallSpeaker: return 0.0;
  case mix: return 100.0;
  case delta: return 0.0;
  case reach: return preset.reach == kNoReach ? std::nullopt : std::optional<double>(preset.reach);
  default: return std::nullopt;
  }
}

// The keys in table order, as a saved state has them.
std::string presetText(const PresetValues& preset) {
  std::string text = "kit-state 1\n";
  for (const kit::Param& param : dunloParams())
    if (const auto value = presetValue(preset, static_cast<ParamId>(param.id)))
      text.append(param.key).append("=").append(shortNumber(*value)).append("\n");
  return text;
}

struct FactoryTable {
  std::array<std::string, kPresets.size()> texts;
  std::array<kit::FactoryPreset, kPresets.size()> presets;

  FactoryTable() {
    for (std::size_t i = 0; i < kPresets.size(); ++i) {
      texts[i] = presetText(kPresets[i]);
      presets[i] = {kPresets[i].name, kPresets[i].category, texts[i]};
    }
  }
};

}  // namespace

std::span<const kit::FactoryPreset> dunloFactoryPresets() {
  static const FactoryTable table;
  return table.presets;
}

}  // namespace qor
