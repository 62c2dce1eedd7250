// The host's "clap.state" mark_dirty: every change of the saved state that reaches the
// host as no parameter event marks it once; a change that leaves the state as it was, and
// the host's own state load, mark nothing.
#include <gtest/gtest.h>

#include <clap/ext/state.h>

#include <functional>

#include "tests/state/TempFolder.h"
#include "tests/state/TestProduct.h"
#include "tools/host/Host.h"
#include "tools/host/Streams.h"

namespace kit {
namespace {

using test::TestProduct;

// The members are built in this order and destroyed in reverse: the plug-in takes its host pointer
// from host, so host has to be there first and outlive it.
struct DirtyRig {
  test::TempFolder temp;
  host::Host host;
  TestProduct plugin{host.clapHost()};

  DirtyRig() {
    // Replacing the library keeps loads and saves inside the temporary folder. "Staged" changes a
    // parameter, the zoom and both stage levels, so that one load with several changes can be
    // shown to mark once.
    plugin.library = PresetLibrary(temp.path() / "presets");
    test::writeFile(temp.path() / "presets" / "Staged.txt",
                    "kit-state 1\nfrequency=60\nui.zoom=2\nui.glow=1\nui.trails=0.7\n");
  }
  // One user action as the editor brackets it: press, a knob gesture, release.
  void drag(double frequency) {
    plugin.beginChange();
    plugin.beginGesture(0);
    plugin.setParam(0, frequency);
    plugin.endGesture(0);
    plugin.endAllChanges();
  }
  bool hostLoad(const std::string& text) {
    // The load goes through the extension's C interface, the way a host calls it, because a load
    // from that side must not mark the state.
    const auto* state = static_cast<const clap_plugin_state*>(
        plugin.clapPlugin()->get_extension(plugin.clapPlugin(), CLAP_EXT_STATE));
    host::InputStream in(text);
    return state->load(plugin.clapPlugin(), in.stream());
  }
  size_t marks() const { return host.count("state.mark_dirty"); }
};

TEST(MarkDirty, EachChangeTheHostSeesNoEventForMarksOnce) {
  const struct Case {
    // "before" prepares the rig and its marks are not counted; "change" is the action measured.
    const char* what;
    std::function<void(DirtyRig&)> before;
    std::function<void(DirtyRig&)> change;
    size_t marks;
  } cases[] = {
      {"zoom", nullptr, [](DirtyRig& r) { r.plugin.setZoom(2); }, 1},
      {"the same zoom again", nullptr, [](DirtyRig& r) { r.plugin.setZoom(1); }, 0},
      {"saving a preset names it", nullptr, [](DirtyRig& r) { ASSERT_TRUE(r.plugin.savePreset("Mine")); }, 1},
      {"a preset with values, zoom and stage levels", nullptr,
       [](DirtyRig& r) { ASSERT_TRUE(r.plugin.loadPreset("Staged")); }, 1},
      {"a preset that is not there", nullptr, [](DirtyRig& r) { EXPECT_FALSE(r.plugin.loadPreset("None")); },
       0},
      {"undo", [](DirtyRig& r) { r.drag(150); }, [](DirtyRig& r) { r.plugin.undo(); }, 1},
      {"redo",
       [](DirtyRig& r) {
         r.drag(150);
         r.plugin.undo();
       },
       [](DirtyRig& r) { r.plugin.redo(); }, 1},
      {"undo with nothing to undo", nullptr, [](DirtyRig& r) { r.plugin.undo(); }, 0},
      {"the first A/B switch", nullptr, [](DirtyRig& r) { r.plugin.switchAB(); }, 1},
      {"switching back", [](DirtyRig& r) { r.plugin.switchAB(); }, [](DirtyRig& r) { r.plugin.switchAB(); },
       1},
      {"A/B copy", nullptr, [](DirtyRig& r) { r.plugin.copyToOther(); }, 1},
      {"copying what the other slot holds", [](DirtyRig& r) { r.plugin.copyToOther(); },
       [](DirtyRig& r) { r.plugin.copyToOther(); }, 0},
      {"dice", nullptr, [](DirtyRig& r) { r.plugin.dice(); }, 1},
      {"a knob drag (the host hears its events)", nullptr, [](DirtyRig& r) { r.drag(150); }, 0},
      {"the host's own state load", nullptr,
       [](DirtyRig& r) {
         ASSERT_TRUE(r.hostLoad("kit-state 1\nfrequency=60\nui.zoom=2\ntext.kit.preset=P\n"));
       },
       0},
  };
  // A new rig per case keeps histories, slots and saved presets of one case out of the next.
  for (const Case& c : cases) {
    DirtyRig rig;
    // An entry without preparation holds an empty std::function, and calling that would throw.
    if (c.before) c.before(rig);
    rig.host.clearCalls();
    // An ASSERT that fails inside a case's lambda leaves only the lambda, so the count below is
    // still checked.
    c.change(rig);
    EXPECT_EQ(rig.marks(), c.marks) << c.what;
  }
}

TEST(MarkDirty, AHostWithoutStateIsNotCalled) {
  DirtyRig rig;
  rig.host.offer(host::HostExtension::state, false);
  rig.plugin.setZoom(2);
  ASSERT_TRUE(rig.plugin.loadPreset("Staged"));
  rig.plugin.switchAB();
  EXPECT_EQ(rig.marks(), 0u);
  // The zoom did change, so the zero above comes from the withdrawn extension and not from a lack
  // of changes.
  EXPECT_EQ(rig.plugin.zoom, 2);
  rig.host.offer(host::HostExtension::state, true);  // looked up at each use
  // The zoom is 2 here, so setting 1 is a real change. Nothing was recorded before it, hence a
  // total of exactly one.
  rig.plugin.setZoom(1);
  EXPECT_EQ(rig.marks(), 1u);
}

}  // namespace
}  // namespace kit
