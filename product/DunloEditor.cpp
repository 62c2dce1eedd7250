// The product's editor layout, below the framework's header: the "Spectrum" card with
// the stage, and a row of three cards, "Bass", "Output" and "Listen", with the knobs,
// toggles and meters. Computed from the view's size at each build (logical pixels); a wider or
// taller editor grows only the Spectrum and Bass cards. Also what the entry installs: the
// editor's factory and the capture tool.
#include "kit/shot/Capture.h"
#include "kit/ui/widgets/Field.h"
#include "kit/ui/widgets/HostModulation.h"
#include "kit/ui/widgets/Knob.h"
#include "kit/ui/widgets/ToggleOverKnob.h"
#include "kit/ui/widgets/Toggles.h"
#include "kit/ui/view/View.h"
#include "kit/ui/window/WindowFactory.h"
#include "product/Dunlo.h"
#include "product/DunloMeters.h"
#include "product/DunloStage.h"

#include <algorithm>

namespace qor {

void installEditor() {
  kit::installEditorFactory(&kit::ui::windowFactory());
  kit::ui::installCaptureHook(kit::shot::makeCapture);
}

kit::LiveValueSource* Dunlo::liveValues() {
  if (!liveSource_) liveSource_ = std::make_shared<kit::ui::HostModulation>(params);
  return liveSource_.get();
}

void Dunlo::buildView(kit::ui::View& view) {
  using kit::ui::Field;
  using kit::ui::Knob;
  using kit::ui::Rect;
  using kit::ui::Toggle;
  const float W = view.width();
  const float H = view.height();
  const float A = W - 32.0F;   // the full-width card
  const float B = H - 200.0F;  // top of the bottom row
  const float C = W - 472.0F;  // the Bass card: 16 + C + 16 + 176 + 16 + 232 + 16 = W

  // 1 to 4: the Spectrum card; the stage with its two traces, the frequency lines and the
  // stage buttons on its content rectangle.
  Field& spectrum = view.add(std::make_unique<Field>(Rect{16.0F, 64.0F, A, H - 280.0F}, 1, "Spectrum"));
  addStage(*this, view, spectrum.contentRect());

  // 5, 6: the Bass card: Mono Bass at its top, its five compact knobs bottom-aligned in it,
  // 8 px apart.
  Field& bass = view.add(std::make_unique<Field>(Rect{16.0F, B, C, 184.0F}, 2, "Bass"));
  const Rect k = bass.contentRect();
  view.add(std::make_unique<Toggle>(*this, monoBass, Rect{k.x, k.y, std::min(k.w, 216.0F), 32.0F}));
  const ParamId bassKnobs[] = {amount, character, tone, sub, reach};
  const float n = static_cast<float>(std::size(bassKnobs));
  const float kw = (k.w - 8.0F * (n - 1.0F)) / n;
  const float kh = kit::ui::knobHeight(true);
  for (size_t i = 0; i < std::size(bassKnobs); ++i)
    view.add(std::make_unique<Knob>(*this, bassKnobs[i],
                                    Rect{k.x + static_cast<float>(i) * (kw + 8.0F), k.y + k.h - kh, kw, kh}));

  // 7: the Output card: Delta and Clip Guard over the Mix and Output knobs.
  Field& output = view.add(std::make_unique<Field>(Rect{C + 32.0F, B, 176.0F, 184.0F}, 3, "Output"));
  const Rect o = output.contentRect();
  const kit::ui::KeyRow::KeySpec outputKeys[] = {{delta, {}}, {clipGuard, {}}};
  view.add(std::make_unique<kit::ui::Toggles>(*this, Rect{o.x, o.y, o.w, 32.0F}, outputKeys));
  const float ow = (o.w - 8.0F) / 2.0F;
  view.add(std::make_unique<Knob>(*this, mix, Rect{o.x, o.y + o.h - kh, ow, kh}));
  view.add(std::make_unique<Knob>(*this, ParamId::output, Rect{o.x + ow + 8.0F, o.y + o.h - kh, ow, kh}));

  // 8 to 11: the Listen card: Small Speaker; HQ and Match; the meters and the phone
  // readout below.
  Field& listen = view.add(std::make_unique<Field>(Rect{C + 224.0F, B, 232.0F, 184.0F}, 4, "Listen"));
  const Rect l = listen.contentRect();
  view.add(std::make_unique<Toggle>(*this, smallSpeaker, Rect{l.x, l.y, l.w, 32.0F}));
  const kit::ui::KeyRow::KeySpec listenKeys[] = {{hq, {}}, {match, {}}};
  view.add(std::make_unique<kit::ui::Toggles>(*this, Rect{l.x, l.y + 40.0F, l.w, 32.0F}, listenKeys));
  view.add(std::make_unique<LevelMeters>(*this, Rect{l.x, l.y + 80.0F, l.w, l.h - 80.0F}));
}

}  // namespace qor
