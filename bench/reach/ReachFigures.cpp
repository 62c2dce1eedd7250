// Prints the figures Reach is judged by: the phone-band level of low notes at Reach 0 and
// 100, the intermodulation of two notes, the attack of a kick and a plucked bass, and two
// GM bass lines rendered by fluidsynth (when it and the FluidR3 sound font are there).
// Usage: dunlo_reach_figures [folder for the rendered lines, default /tmp]

#include "tests/dsp/ReachMeasure.h"

#include <cstdio>
#include <string>

namespace {

void notes() {
  std::printf(
      "Notes at -12 dBFS, Frequency 150 Hz, Amount 100, Character 20: phone band out (dB RMS), "
      "and what is added against the note's own level\n");
  std::printf("  %6s %12s %12s %12s %12s\n", "Hz", "out Reach 0", "added", "out Reach100", "added");
  double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9}, at40[2] = {0, 0};
  for (double hz : {40.0, 50.0, 60.0, 80.0, 100.0, 120.0}) {
    const reach::Note a = reach::note(hz, reach::controls(0.0));
    const reach::Note b = reach::note(hz, reach::controls(100.0));
    std::printf("  %6.0f %12.1f %12.1f %12.1f %12.1f\n", hz, a.phoneOut, a.addedToNote, b.phoneOut,
                b.addedToNote);
    const double v[2] = {a.phoneOut, b.phoneOut};
    for (int k = 0; k < 2; ++k) {
      lo[k] = std::min(lo[k], v[k]);
      hi[k] = std::max(hi[k], v[k]);
      if (hz == 40.0) at40[k] = v[k];
    }
  }
  std::printf("  spread: %.1f dB at Reach 0, %.1f dB at Reach 100; 40 Hz gains %.1f dB\n", hi[0] - lo[0],
              hi[1] - lo[1], at40[1] - at40[0]);
  const reach::Note d = reach::note(40.0, reach::controls(qor::ParamValues{}.reach, 50.0, 100.0));
  std::printf("  at the defaults (Frequency 100, Amount 50, Reach %.0f): 40 Hz out %.1f dB, added %.1f dB\n",
              qor::ParamValues{}.reach, d.phoneOut, d.addedToNote);
}

void twoTones() {
  std::printf("Two notes, 50 and 70 Hz at -18 dBFS each, Amount 100, Frequency 150 Hz: what is added (dB)\n");
  std::printf("  %8s %8s %8s %8s %8s %8s %8s %8s %8s %14s\n", "Reach", "100 Hz", "140 Hz", "120 sum",
              "20 diff", "30", "90", "170", "190", "sum-diff over");
  for (double r : {0.0, 50.0, 100.0}) {
    const reach::TwoTones t = reach::twoTones(reach::controls(r));
    std::printf("  %8.0f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %14.1f\n", r, t.second50, t.second70,
                t.sum, t.difference, t.third[0], t.third[1], t.third[2], t.third[3],
                t.worstProductOverSecond());
  }
}

void transients() {
  std::printf("Attack, first 150 ms: peak dBFS / crest dB\n");
  const struct {
    const char* name;
    dsptest::Stereo in;
  } sounds[] = {{"kick", reach::kick()}, {"pluck", reach::pluck()}};
  for (const auto& s : sounds) {
    const reach::Attack in = reach::attack(s.in.left);
    const reach::Attack def = reach::attack(reach::process(s.in, qor::ParamValues{}).left);
    const reach::Attack full = reach::attack(reach::process(s.in, reach::controls(100.0)).left);
    const reach::Attack zero = reach::attack(reach::process(s.in, reach::controls(0.0)).left);
    std::printf(
        "  %-6s in %.1f / %.1f   defaults %.1f / %.1f   Reach 0 (A100 F150) %.1f / %.1f   Reach 100 "
        "(A100 F150) %.1f / %.1f\n",
        s.name, in.peakDb, in.crestDb, def.peakDb, def.crestDb, zero.peakDb, zero.crestDb, full.peakDb,
        full.crestDb);
  }
}

void lines(const std::string& folder) {
  const struct {
    int program;
    const char* name;
  } programs[] = {{33, "fingered bass"}, {38, "synth bass 1"}};
  for (const auto& p : programs) {
    const dsptest::Stereo in = reach::bassLine(p.program, folder);
    if (in.size() == 0) {
      std::printf("Bass lines: no fluidsynth or no FluidR3_GM sound font\n");
      return;
    }
    std::printf(
        "GM %s (program %d, E1..G2, peak -12 dBFS): phone gain, clipped, peak out, added >4k below "
        "added phone band\n",
        p.name, p.program + 1);
    qor::ParamValues today;
    today.reach = 0.0;
    const struct {
      const char* name;
      qor::ParamValues c;
    } settings[] = {{"defaults, Reach 0", today},
                    {"defaults", qor::ParamValues{}},
                    {"defaults, Reach 100", reach::controls(100.0, 50.0, 100.0)},
                    {"Amount 100, Reach 0", reach::controls(0.0, 100.0, 100.0)},
                    {"Amount 100, Reach 100", reach::controls(100.0, 100.0, 100.0)},
                    {"A100 F150 Reach 100", reach::controls(100.0, 100.0, 150.0)}};
    for (const auto& s : settings) {
      const reach::LineResult r = reach::line(in, s.c);
      std::printf("  %-24s %+6.1f dB %6zu %7.1f dBFS %7.1f dB\n", s.name, r.phoneGain, r.clipped, r.peakOut,
                  r.above4kBelowPhone);
    }
    // The defaults at other Reach values: what a new instance's Reach is chosen by.
    for (double r : {25.0, 50.0, 75.0, 90.0}) {
      qor::ParamValues c;
      c.reach = r;
      const reach::LineResult l = reach::line(in, c);
      char name[32];
      std::snprintf(name, sizeof name, "defaults, Reach %.0f", r);
      std::printf("  %-24s %+6.1f dB %6zu %7.1f dBFS %7.1f dB\n", name, l.phoneGain, l.clipped, l.peakOut,
                  l.above4kBelowPhone);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  notes();
  twoTones();
  transients();
  lines(argc > 1 ? argv[1] : "/tmp");
  return 0;
}
