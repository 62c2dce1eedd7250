// The host's VST3 context menu inside the plug-in's own parameter menu: the items of
// IComponentHandler3::createContextMenu (entries, separators, checks, nested groups,
// disabled items, items without a target) as the plug-in's menu gets them through the
// face's CLAP host record, a chosen item run as executeMenuItem(tag) on its own target,
// and the host's menu given back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/ui/view/ParamMenu.h"
#include "kit/vst3/Component.h"
#include "tests/ui/MenuDescription.h"
#include "tests/ui/SwitchPlugin.h"
#include "tools/vst3host/HostObjects.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kit;
using Item = IContextMenuItem;
using vst3host::MenuRequest;

const vst3::ClassInfo switchClass{Uid::make(0x1, 0x2, 0x3, 0x4), "Fx", &test::switchDescriptor,
                                  vst3::createProduct<test::SwitchPlugin>};

struct Vst3HostMenu : ::testing::Test {
  vst3host::HostContext context;
  vst3host::ComponentHandler handler;
  vst3host::MenuTarget automation, learn;
  vst3::Component* component = nullptr;

  void SetUp() override {
    component = vst3::Component::create(switchClass);
    ASSERT_NE(component, nullptr);
    ASSERT_EQ(component->initialize(&context), kResultOk);
    ASSERT_EQ(component->setComponentHandler(&handler), kResultOk);
  }
  void TearDown() override {
    if (!component) return;
    component->terminate();
    component->release();
    EXPECT_EQ(handler.refs(), 1u);
    EXPECT_EQ(handler.menu.refs(), 1u) << "the host's menu was given back";
    EXPECT_EQ(handler.menu.popups, 0) << "the host's own pop-up is never used";
  }
  std::vector<ui::MenuItem> paramMenu(uint32_t id) { return ui::paramMenu(component->plugin(), id); }
};

TEST_F(Vst3HostMenu, TheHostsItemsFollowTheResetEntry) {
  const struct {
    const char* what;
    std::function<void(Vst3HostMenu&)> script;
    std::vector<std::string> expected;
  } cases[] = {
      {"entries, separator, check, nested groups, disabled, no target, unbalanced end",
       [](Vst3HostMenu& t) {
         auto& m = t.handler.menu;
         m.add("Automate", 11, 0, &t.automation);
         m.add("", 0, Item::kIsSeparator);
         m.add("Learn MIDI", 12, Item::kIsChecked, &t.learn);
         m.add("Remote \xE2\x86\x92", 0, Item::kIsGroupStart);
         m.add("Assign", 13, 0, &t.learn);
         m.add("Deeper", 0, Item::kIsGroupStart);
         m.add("Off", 14, Item::kIsDisabled, &t.learn);
         m.add("", 0, Item::kIsGroupEnd);
         m.add("", 0, Item::kIsGroupEnd);
         m.add("Host only", 15, 0, nullptr);
         m.add("", 0, Item::kIsGroupEnd);
       },
       {"entry Reset to On", "separator", "entry Automate", "separator", "check Learn MIDI (checked)",
        "submenu Remote \xE2\x86\x92", "  entry Assign", "  submenu Deeper", "    entry Off (disabled)",
        "entry Host only (disabled)"}},
      {"an empty menu adds nothing, not even the separator", [](Vst3HostMenu&) {}, {"entry Reset to On"}},
      {"the host makes no menu",
       [](Vst3HostMenu& t) {
         t.handler.menu.add("Automate", 11, 0, &t.automation);
         t.handler.offerMenu = false;
       },
       {"entry Reset to On"}},
  };
  for (const auto& c : cases) {
    handler.menu.items.clear();
    handler.offerMenu = true;
    handler.menuRequests.clear();
    c.script(*this);
    EXPECT_EQ(ui::describe(paramMenu(1)), c.expected) << c.what;
    EXPECT_EQ(handler.menuRequests, (std::vector<MenuRequest>{{false, true, 1}})) << c.what;
  }

  handler.withhold<IComponentHandler3>();
  handler.menuRequests.clear();
  EXPECT_EQ(ui::describe(paramMenu(1)), std::vector<std::string>{"entry Reset to On"})
      << "a handler without IComponentHandler3";
  EXPECT_TRUE(handler.menuRequests.empty());
  EXPECT_TRUE(paramMenu(99).empty());
}

TEST_F(Vst3HostMenu, AChosenItemRunsOnItsTargetAndTheMenuIsGivenBack) {
  auto& m = handler.menu;
  m.add("Automate", 11, 0, &automation);
  m.add("Learn", 12, Item::kIsChecked, &learn);
  m.add("Remote", 0, Item::kIsGroupStart);
  m.add("Assign", 13, 0, &learn);
  m.add("", 0, Item::kIsGroupEnd);

  std::vector<ui::MenuItem> items = paramMenu(2);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(m.refs(), 2u) << "held while the plug-in's menu may run an item";
  items[3].action();  // Learn
  EXPECT_EQ(learn.executed, std::vector<int32>{12});
  EXPECT_TRUE(automation.executed.empty());
  EXPECT_EQ(m.refs(), 1u) << "let go once the item ran";
  items[2].action();  // the host's menu has gone: nothing runs
  EXPECT_TRUE(automation.executed.empty());

  items = paramMenu(2);
  ASSERT_EQ(items[4].children.size(), 1u);
  items[4].children[0].action();  // Remote > Assign
  EXPECT_EQ(learn.executed, (std::vector<int32>{12, 13}));

  // The next menu replaces the one before, whose items then run nothing.
  const std::vector<ui::MenuItem> first = paramMenu(2);
  const std::vector<ui::MenuItem> second = paramMenu(0);
  EXPECT_EQ(m.refs(), 2u) << "one menu held at a time";
  first[2].action();
  EXPECT_TRUE(automation.executed.empty());
  second[2].action();
  EXPECT_EQ(automation.executed, std::vector<int32>{11});
  EXPECT_EQ(handler.menuRequests.back(), (MenuRequest{false, true, 0}));

  paramMenu(2);  // held until terminate, which gives it back (checked on tear-down)
  EXPECT_EQ(m.refs(), 2u);
}

}  // namespace
