/*
 * Checks the GL version gate and the loading of entry points through a replaceable lookup. For the
 * failure case withholdingLookup logs each requested name in asked and returns null for the one in
 * withheld, after which loadGl and createVg must both fail. The installed lookup outlives a single
 * call, so it has to be put back before other tests load GL.
 */
#include "GlTest.h"

#include "kit/ui/draw/GlFunctions.h"
#include "kit/ui/draw/GlLoader.h"

#include <iterator>
#include <string>
#include <vector>

using kit::ui::GlProc;

// Parts compare as numbers: 3.10 passes because minor 10 exceeds 3, and 10.0 because major 10
// does. A bare 4 has no minor part and is refused.
TEST(GlVersion, ThreeThreeOrNewerIsRequired) {
  struct Case {
    const char* version;
    bool enough;
  };
  const Case cases[] = {
      {"4.5 (Core Profile) Mesa 22.3.6", true},
      {"3.3.0 NVIDIA 535.54", true},
      {"3.10", true},
      {"10.0", true},
      {"3.2 Mesa 22.3.6", false},
      {"2.1 Mesa 22.3.6", false},
      {"OpenGL ES 3.2 Mesa", false},
      {"4", false},
      {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kit::ui::glVersionAtLeast33(c.version), c.enough) << (c.version ? c.version : "(null)");
}

namespace {
std::vector<std::string> asked;
std::string withheld;

GlProc withholdingLookup(const char* name) {
  asked.emplace_back(name);
  return withheld == name ? nullptr : kit::ui::platformGlLookup(name);
}

// A failing ASSERT returns from the test at once; the destructor still restores the platform
// lookup.
struct LookupGuard {
  ~LookupGuard() { kit::ui::setGlLookup(nullptr); }
};
}  // namespace

using GlLoader = GlTest;

TEST_F(GlLoader, ResolvesEveryEntryPointOnA33Context) {
  ASSERT_TRUE(kit::ui::loadGl());
  const void* pointers[] = {
#define KIT_GL_ADDRESS(type, name) reinterpret_cast<const void*>(name),
      KIT_GL_ENTRY_POINTS(KIT_GL_ADDRESS)
#undef KIT_GL_ADDRESS
  };
  EXPECT_EQ(std::size(pointers), 45U);
  for (const void* p : pointers) EXPECT_NE(p, nullptr);
}

TEST_F(GlLoader, OneMissingNameFailsTheWholeLoadAndNoNanoVgIsMade) {
  LookupGuard guard;
  for (const char* name : {"glActiveTexture", "glGenerateMipmap", "glVertexAttribPointer"}) {
    // Without this, the second round would count 90 names.
    asked.clear();
    withheld = name;
    kit::ui::setGlLookup(withholdingLookup);
    EXPECT_FALSE(kit::ui::loadGl()) << name;
    // Every name is still looked up, in the documented order.
    ASSERT_EQ(asked.size(), 45U) << name;
    EXPECT_EQ(asked.front(), "glActiveTexture");
    EXPECT_EQ(asked[5], "glBindFramebuffer");
    EXPECT_EQ(asked.back(), "glVertexAttribPointer");
    EXPECT_EQ(kit::ui::createVg(), nullptr) << name;
  }
  kit::ui::setGlLookup(nullptr);
  NVGcontext* again = kit::ui::createVg();
  EXPECT_NE(again, nullptr) << "restoring the platform lookup loads again";
  kit::ui::deleteVg(again);
}
