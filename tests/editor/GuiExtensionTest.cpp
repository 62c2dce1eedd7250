// The "clap.gui" and "clap.timer-support" extensions as a host calls them: apis,
// refusals, sizes and their limits, scale, timers, parents.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "kit/ui/window/Window.h"
#include "product/Dunlo.h"
#include "tests/editor/EditorRig.h"

namespace kit::editortest {
namespace {

struct DunloInProcess {
  explicit DunloInProcess(host::Host& h) : plugin(new qor::Dunlo(h.clapHost())) {
    qor::installEditor();  // as the library's entry does
    plugin->clapPlugin()->init(plugin->clapPlugin());
    gui = static_cast<const clap_plugin_gui*>(
        plugin->clapPlugin()->get_extension(plugin->clapPlugin(), CLAP_EXT_GUI));
  }
  ~DunloInProcess() { plugin->clapPlugin()->destroy(plugin->clapPlugin()); }
  const clap_plugin* p() const { return plugin->clapPlugin(); }
  std::pair<uint32_t, uint32_t> size() const {
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(gui->get_size(p(), &w, &h));
    return {w, h};
  }
  qor::Dunlo* plugin;
  const clap_plugin_gui* gui = nullptr;
};

TEST(GuiExtension, ApisAndRefusedCreates) {
  host::Host host;
  DunloInProcess d(host);
  ASSERT_NE(d.gui, nullptr);
  struct Case {
    const char* api;
    bool floating;
    bool supported;
  } cases[] = {{"x11", false, true},
               {"x11", true, false},
               {"win32", false, false},
               {"cocoa", false, false},
               {nullptr, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(d.gui->is_api_supported(d.p(), c.api, c.floating), c.supported) << (c.api ? c.api : "null");
    if (c.supported) continue;
    EXPECT_FALSE(d.gui->create(d.p(), c.api, c.floating)) << "create follows is_api_supported";
    EXPECT_EQ(d.plugin->window, nullptr);
  }
  EXPECT_EQ(host.count("timer-support.register_timer"), 0U);
  const char* api = nullptr;
  bool floating = true;
  EXPECT_TRUE(d.gui->get_preferred_api(d.p(), &api, &floating));
  EXPECT_STREQ(api, "x11");
  EXPECT_FALSE(floating);
  EXPECT_FALSE(d.gui->set_transient(d.p(), nullptr));
}

TEST(GuiExtension, NoWindowAnswers) {
  host::Host host;
  DunloInProcess d(host);
  uint32_t w = 1, h = 1;
  EXPECT_FALSE(d.gui->get_size(d.p(), &w, &h));
  EXPECT_FALSE(d.gui->adjust_size(d.p(), &w, &h));
  EXPECT_FALSE(d.gui->set_size(d.p(), 880, 600));
  clap_window_t parent{CLAP_WINDOW_API_X11, {}};
  EXPECT_FALSE(d.gui->set_parent(d.p(), &parent));
  EXPECT_TRUE(d.gui->show(d.p()));
  EXPECT_TRUE(d.gui->hide(d.p()));
  EXPECT_TRUE(d.gui->can_resize(d.p()));
  clap_gui_resize_hints_t hints{};
  EXPECT_TRUE(d.gui->get_resize_hints(d.p(), &hints));
  EXPECT_TRUE(hints.can_resize_horizontally && hints.can_resize_vertically);
  EXPECT_FALSE(hints.preserve_aspect_ratio);
  d.gui->destroy(d.p());  // nothing open: nothing unregistered
  EXPECT_EQ(host.count("timer-support.unregister_timer"), 0U);
}

TEST(GuiExtension, ScaleIsDeclinedAndChangesNothing) {
  host::Host host;
  DunloInProcess d(host);
  ASSERT_TRUE(d.gui->create(d.p(), "x11", false));
  for (double scale : {0.0, -1.0, 10.0, 2.0, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_FALSE(d.gui->set_scale(d.p(), scale)) << scale;
    EXPECT_EQ(d.plugin->zoom, 1.0);
    EXPECT_EQ(d.size(), std::make_pair(880U, 600U));
  }
}

TEST(GuiExtension, OneTimerPerEditorWhateverTheCreates) {
  host::Host host;
  DunloInProcess d(host);
  ASSERT_TRUE(d.gui->create(d.p(), "x11", false));
  Editor* first = d.plugin->window;
  ASSERT_TRUE(d.gui->create(d.p(), "x11", false));  // no destroy in between
  EXPECT_NE(d.plugin->window, nullptr);
  EXPECT_NE(d.plugin->window, first);
  EXPECT_EQ(host.timers().size(), 1U);
  EXPECT_EQ(host.callsNamed("timer-support.register_timer").front().arg(0), 16);
  const uint32_t id = d.plugin->timerId;
  d.gui->destroy(d.p());
  ASSERT_EQ(host.count("timer-support.unregister_timer"), 1U);
  EXPECT_EQ(host.callsNamed("timer-support.unregister_timer").front().arg(0), id);
  EXPECT_TRUE(host.timers().empty());
  d.gui->destroy(d.p());
  EXPECT_EQ(host.count("timer-support.unregister_timer"), 1U);

  host.registerAnswer = false;  // a host that refuses the timer
  ASSERT_TRUE(d.gui->create(d.p(), "x11", false));
  EXPECT_EQ(d.plugin->timerId, 0xFFFFFFFFU);
  d.gui->destroy(d.p());
  EXPECT_EQ(host.count("timer-support.unregister_timer"), 1U);
}

TEST(GuiExtension, SizesStayWithinTheMinimumAndTheLargestWindow) {
  host::Host host;
  DunloInProcess d(host);
  ASSERT_TRUE(d.gui->create(d.p(), "x11", false));
  const uint32_t largest = ui::Window::nativeSide(ui::Window::maxNativeSide / 3, 1.0);
  struct Case {
    uint32_t w, h, aw, ah;
  } adjust[] = {{100, 100, 880, 520},
                {1000, 700, 1000, 700},
                {100000, 70000, largest, largest},
                {0, 0xFFFFFFFF, 880, largest}};
  for (const Case& c : adjust) {
    uint32_t w = c.w, h = c.h;
    EXPECT_TRUE(d.gui->adjust_size(d.p(), &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.aw, c.ah)) << c.w << "x" << c.h;
    EXPECT_EQ(d.gui->set_size(d.p(), c.w, c.h), c.w == c.aw && c.h == c.ah) << c.w << "x" << c.h;
  }
  EXPECT_EQ(d.size(), std::make_pair(1000U, 700U));
  EXPECT_FLOAT_EQ(d.plugin->editorSize.width, 1000.0F);
  d.gui->destroy(d.p());

  // Remembered sizes (as a state text gives them) are brought within the limits too.
  struct Remembered {
    float w, h;
    uint32_t nw, nh;
  } remembered[] = {{1e9F, 1e9F, largest, largest},
                    {100, 100, 880, 520},
                    {std::numeric_limits<float>::quiet_NaN(), 600, 880, 600},
                    {std::numeric_limits<float>::infinity(), 700, 880, 700},
                    {1200, -5, 1200, 600}};
  for (const Remembered& r : remembered) {
    d.plugin->editorSize = {r.w, r.h};
    ASSERT_TRUE(d.gui->create(d.p(), "x11", false));
    EXPECT_EQ(d.size(), std::make_pair(r.nw, r.nh)) << r.w << "x" << r.h;
    d.gui->destroy(d.p());
  }
  // The largest size at the largest zoom still fits every native limit.
  d.plugin->editorSize = {1e9F, 1e9F};
  d.plugin->zoom = 3.0;
  ASSERT_TRUE(d.gui->create(d.p(), "x11", false));
  EXPECT_LE(d.size().first, ui::Window::maxNativeSide);
  EXPECT_LE(d.size().second, ui::Window::maxNativeSide);
}

TEST(GuiExtension, ZoomRescalesAndAsksTheHostWithoutRebuilding) {
  host::Host host;
  DunloInProcess d(host);
  host.resizeAnswer = false;
  d.plugin->setZoom(5.0);
  EXPECT_EQ(d.plugin->zoom, 3.0);
  d.plugin->setZoom(0.1);
  EXPECT_EQ(d.plugin->zoom, 0.5);
  d.plugin->setZoom(1.0);
  EXPECT_EQ(host.count("gui.request_resize"), 0U) << "no window: nothing asked";
  ASSERT_TRUE(d.gui->create(d.p(), "x11", false));
  const ui::Widget* header = windowOf(*d.plugin).view().children.front().get();
  d.plugin->setZoom(1.5);
  EXPECT_EQ(d.size(), std::make_pair(1320U, 900U));
  EXPECT_EQ(windowOf(*d.plugin).view().children.front().get(), header) << "zoom does not rebuild";
  EXPECT_TRUE(d.gui->set_size(d.p(), 1320, 900));
  EXPECT_EQ(windowOf(*d.plugin).view().children.front().get(), header) << "the same size rebuilds nothing";
  d.plugin->setZoom(0.75);
  EXPECT_EQ(d.size(), std::make_pair(660U, 450U));
  const auto asked = host.callsNamed("gui.request_resize");
  ASSERT_EQ(asked.size(), 2U);
  EXPECT_EQ(std::make_pair(asked[0].arg(0), asked[0].arg(1)), std::make_pair(int64_t{1320}, int64_t{900}));
  EXPECT_EQ(std::make_pair(asked[1].arg(0), asked[1].arg(1)), std::make_pair(int64_t{660}, int64_t{450}));

  // The grip's way: the host refuses, so nothing changes; then it agrees.
  d.plugin->requestEditorSize(1000, 500);
  EXPECT_EQ(d.size(), std::make_pair(660U, 450U));
  host.resizeAnswer = true;
  d.plugin->requestEditorSize(1000, 100);  // adjusted to the minimum height first
  EXPECT_EQ(d.size(), std::make_pair(1000U, 390U));
  EXPECT_EQ(host.callsNamed("gui.request_resize").back().arg(1), 390);
}

TEST(GuiExtension, ParentsOnceAndOnlyOfOurApi) {
  KIT_NEED_DISPLAY();
  host::Host host;
  DunloInProcess d(host);
  auto parent = host::ParentWindow::open(880, 600);
  auto other = host::ParentWindow::open(100, 100);
  ASSERT_TRUE(parent && other);
  ASSERT_TRUE(d.gui->create(d.p(), "x11", false));
  clap_window_t wrong{CLAP_WINDOW_API_WIN32, {}};
  wrong.x11 = parent->handle();
  EXPECT_FALSE(d.gui->set_parent(d.p(), &wrong));
  EXPECT_FALSE(d.gui->set_parent(d.p(), nullptr));
  clap_window_t window{CLAP_WINDOW_API_X11, {}};
  window.x11 = parent->handle();
  EXPECT_TRUE(d.gui->set_parent(d.p(), &window));
  pinGlDriverLibraries();
  EXPECT_TRUE(d.gui->set_parent(d.p(), &window)) << "the same parent again: still embedded";
  EXPECT_EQ(parent->children().size(), 1U) << "realized once";
  window.x11 = other->handle();
  EXPECT_FALSE(d.gui->set_parent(d.p(), &window));
  EXPECT_TRUE(other->children().empty());
  d.gui->destroy(d.p());
  EXPECT_TRUE(parent->children().empty());

  ASSERT_TRUE(d.gui->create(d.p(), "x11", false));
  window.x11 = 0x7FFFFFF0;  // no such window: refused, and the host survives
  EXPECT_FALSE(d.gui->set_parent(d.p(), &window));
  EXPECT_FALSE(windowOf(*d.plugin).realized());
  d.gui->destroy(d.p());
  EXPECT_EQ(host::ParentWindow::unexpectedXErrors(), 0) << "an X error escaped the editor";
}

}  // namespace
}  // namespace kit::editortest
