#include "product/Dunlo.h"

#include <cmath>

#include "product/FactoryPresets.h"

namespace qor {

namespace {

constexpr const char* features[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_DISTORTION,
                                    CLAP_PLUGIN_FEATURE_STEREO, nullptr};

using kit::glyph::Op;
// A loudspeaker with two sound waves, in the unit square.
constexpr kit::glyph::Command icon[] = {
    {Op::move, 0.08f, 0.37f},
    {Op::line, 0.22f, 0.37f},
    {Op::line, 0.42f, 0.14f},
    {Op::line, 0.42f, 0.86f},
    {Op::line, 0.22f, 0.63f},
    {Op::line, 0.08f, 0.63f},
    {Op::line, 0.08f, 0.37f},
    {Op::move, 0.58f, 0.32f},
    {Op::quad, 0.58f, 0.68f, 0.70f, 0.50f},
    {Op::move, 0.73f, 0.16f},
    {Op::quad, 0.73f, 0.84f, 0.96f, 0.50f},
};

constexpr std::string_view longDescription =
    "Makes bass audible on phones and laptops: harmonics of the lows that small speakers can play. "
    "Turn on Small Speaker, raise Amount until the bass comes through.";

}  // namespace

const clap_plugin_descriptor Dunlo::descriptor = {
    CLAP_VERSION_INIT,
    "audio.oskel.dunlo",
    "Dunlo",
    "Oskel",
    "https://oskel.audio/dunlo",
    "",
    "",
    "1.0.0",
    "Makes bass audible on small speakers",
    features,
};

Dunlo::Dunlo(const clap_host* hostRecord) : kit::Plugin(hostRecord, &descriptor, dunloParams()) {
  kit::Plugin::theme = &qor::dunloTheme;
  kit::Plugin::icon = qor::icon;
  kind = kit::PluginKind::effect;
}

Dunlo::~Dunlo() = default;

uint32_t Dunlo::latency() const { return params.value(hq) > 0.5 ? BassEngine::hqLatency : 0; }

// After loud input at the lowest Frequency, the slowest filters bring the output to exact
// zeros (flush-to-zero on) within 2.14 s at every rate and setting; HQ's delay adds to it.
uint32_t Dunlo::tail() const {
  constexpr double ringOutSeconds = 2.5;
  return static_cast<uint32_t>(std::ceil(ringOutSeconds * sampleRate)) + BassEngine::hqLatency;
}

std::string_view Dunlo::description() const { return longDescription; }

std::span<const kit::FactoryPreset> Dunlo::factoryPresets() const { return dunloFactoryPresets(); }
std::span<const kit::FactoryPreset> Dunlo::factoryPresetList() { return dunloFactoryPresets(); }

}  // namespace qor
