#include "product/DunloStage.h"

#include "kit/ui/draw/Draw.h"
#include "kit/ui/stage/FrequencyLines.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/stage/SpectrumTrace.h"
#include "kit/ui/stage/Stage.h"
#include "kit/ui/stage/StageControls.h"
#include "kit/ui/draw/Theme.h"
#include "kit/ui/view/View.h"
#include "product/Dunlo.h"

namespace qor {

void addStage(Dunlo& dunlo, kit::ui::View& view, kit::ui::Rect s) {
  using kit::ui::SpectrumTrace;
  const kit::ui::StageSettings looks{dunlo.glow, dunlo.trails, dunlo.frozen};
  auto& stage = view.add(std::make_unique<kit::ui::Stage>(view, s, looks));
  auto input = std::make_unique<SpectrumTrace>(dunlo.inputHistory, SpectrumTrace::Look::backdrop,
                                               [] { return kit::ui::colour(kit::ui::palette::dimText); });
  // The theme's accent, read at every draw.
  auto harmonics = std::make_unique<SpectrumTrace>(dunlo.harmonicsHistory, SpectrumTrace::Look::front, [] {
    return kit::ui::colour(kit::ui::currentTheme().accent);
  });
  input->keepPointsIn(dunlo.inputSpectrum);
  harmonics->keepPointsIn(dunlo.harmonicsSpectrum);
  stage.addTrace(std::move(input));
  stage.addTrace(std::move(harmonics));

  // The Frequency line, and the mark where a phone's speaker stops: the end of the
  // stretch the line can reach.
  std::vector<kit::ui::LineSpec> lines(2);
  lines[0].paramId = static_cast<int32_t>(frequency);
  lines[0].label = "Bass";
  lines[1].frequency = 200.0;
  lines[1].label = "Phone";
  view.add(std::make_unique<kit::ui::FrequencyLines>(dunlo, s, std::move(lines)));

  view.add(std::make_unique<kit::ui::StageControls>(s, looks, &dunlo)).backdrop = true;
}

}  // namespace qor
