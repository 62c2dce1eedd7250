// A parameter's context menu as the plug-in builds it: its own "Reset to" entry, then
// what the test host adds through the CLAP menu builder, under each of the host's ways of
// offering the extension, and what choosing an entry does.
#include <gtest/gtest.h>

#include <clap/ext/context-menu.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/ui/view/MenuItem.h"
#include "kit/ui/view/ParamMenu.h"
#include "tests/ui/MenuDescription.h"
#include "tests/ui/SwitchPlugin.h"
#include "tools/host/Host.h"

namespace kit::ui {
namespace {

using Script = std::function<bool(const clap_context_menu_builder_t*)>;

struct ParamMenu : ::testing::Test {
  host::Host host;
  test::SwitchPlugin plugin{host.clapHost()};

  std::vector<MenuItem> menuWith(const Script& script) {
    host.onPopulate = [script](const clap_context_menu_target_t*, const clap_context_menu_builder_t* b) {
      return script(b);
    };
    return paramMenu(plugin, 1);
  }
};

TEST_F(ParamMenu, ResetComesFirstAndTheHostsItemsFollowASeparator) {
  const struct {
    const char* what;
    Script script;
    std::vector<std::string> expected;
  } cases[] = {
      {"entries, check, nested submenu and title",
       [](const clap_context_menu_builder_t* b) {
         const clap_context_menu_entry_t automate{"Automate", true, 7};
         const clap_context_menu_check_entry_t learn{"Learn MIDI", true, true, 8};
         const clap_context_menu_submenu_t more{"More", true};
         const clap_context_menu_submenu_t deeper{"Deeper", false};
         const clap_context_menu_item_title_t title{"Host", true};
         const clap_context_menu_entry_t off{"Off", false, 9};
         b->add_item(b, CLAP_CONTEXT_MENU_ITEM_TITLE, &title);
         b->add_item(b, CLAP_CONTEXT_MENU_ITEM_ENTRY, &automate);
         b->add_item(b, CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY, &learn);
         b->add_item(b, CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU, &more);
         b->add_item(b, CLAP_CONTEXT_MENU_ITEM_ENTRY, &off);
         b->add_item(b, CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU, &deeper);
         b->add_item(b, CLAP_CONTEXT_MENU_ITEM_SEPARATOR, nullptr);
         b->add_item(b, CLAP_CONTEXT_MENU_ITEM_END_SUBMENU, nullptr);
         b->add_item(b, CLAP_CONTEXT_MENU_ITEM_END_SUBMENU, nullptr);
         b->add_item(b, CLAP_CONTEXT_MENU_ITEM_ENTRY, &automate);
         return true;
       },
       {"entry Reset to On", "separator", "header Host (disabled)", "entry Automate",
        "check Learn MIDI (checked)", "submenu More", "  entry Off (disabled)", "  submenu Deeper (disabled)",
        "    separator", "entry Automate"}},
      {"unbalanced ends at the top are ignored",
       [](const clap_context_menu_builder_t* b) {
         const clap_context_menu_entry_t one{"One", true, 1};
         b->add_item(b, CLAP_CONTEXT_MENU_ITEM_END_SUBMENU, nullptr);
         b->add_item(b, CLAP_CONTEXT_MENU_ITEM_ENTRY, &one);
         b->add_item(b, CLAP_CONTEXT_MENU_ITEM_END_SUBMENU, nullptr);
         return true;
       },
       {"entry Reset to On", "separator", "entry One"}},
      {"populate answers false: nothing, no separator",
       [](const clap_context_menu_builder_t* b) {
         const clap_context_menu_entry_t one{"One", true, 1};
         b->add_item(b, CLAP_CONTEXT_MENU_ITEM_ENTRY, &one);
         return false;
       },
       {"entry Reset to On"}},
      {"nothing added", [](const clap_context_menu_builder_t*) { return true; }, {"entry Reset to On"}},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(menuWith(c.script)), c.expected) << c.what;
}

TEST_F(ParamMenu, TheBuilderRefusesUnknownKindsAndMissingTextAndCopiesLabels) {
  std::vector<bool> answers;
  std::vector<bool> supported;
  const auto items = menuWith([&](const clap_context_menu_builder_t* b) {
    for (uint32_t kind = 0; kind <= 6; ++kind) supported.push_back(b->supports(b, kind));
    char label[] = "Temporary";
    const clap_context_menu_entry_t copied{label, true, 1};
    const clap_context_menu_entry_t noLabel{nullptr, true, 2};
    const clap_context_menu_check_entry_t noCheckLabel{nullptr, true, false, 3};
    const clap_context_menu_submenu_t noSubmenuLabel{nullptr, true};
    const clap_context_menu_item_title_t noTitle{nullptr, true};
    answers.push_back(b->add_item(b, CLAP_CONTEXT_MENU_ITEM_ENTRY, &copied));
    label[0] = 'X';  // the host reuses its buffer: the item keeps what was passed
    answers.push_back(b->add_item(b, 6, &copied));
    answers.push_back(b->add_item(b, CLAP_CONTEXT_MENU_ITEM_ENTRY, nullptr));
    answers.push_back(b->add_item(b, CLAP_CONTEXT_MENU_ITEM_ENTRY, &noLabel));
    answers.push_back(b->add_item(b, CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY, &noCheckLabel));
    answers.push_back(b->add_item(b, CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU, &noSubmenuLabel));
    answers.push_back(b->add_item(b, CLAP_CONTEXT_MENU_ITEM_TITLE, &noTitle));
    answers.push_back(b->add_item(b, CLAP_CONTEXT_MENU_ITEM_TITLE, nullptr));
    return true;
  });
  EXPECT_EQ(supported, (std::vector<bool>{true, true, true, true, true, true, false}));
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false, false, false, false, false, false}));
  EXPECT_EQ(describe(items), (std::vector<std::string>{"entry Reset to On", "separator", "entry Temporary"}));
}

TEST_F(ParamMenu, TheExtensionIsLookedUpAtEveryMenuUnderEitherId) {
  host.menuEntries = {"Automate"};
  const struct {
    const char* what;
    bool current, draft;
    size_t items;
  } cases[] = {
      {"clap.context-menu/1", true, false, 3},
      {"only the draft id", false, true, 3},
      {"neither", false, false, 1},
  };
  for (const auto& c : cases) {
    host.offer(host::HostExtension::contextMenu, c.current);
    host.offer(host::HostExtension::contextMenuDraft, c.draft);
    host.clearCalls();
    const auto items = paramMenu(plugin, 2);
    EXPECT_EQ(items.size(), c.items) << c.what;
    const auto populates = host.callsNamed("context-menu.populate");
    ASSERT_EQ(populates.size(), c.items > 1 ? 1U : 0U) << c.what;
    if (!populates.empty()) {
      EXPECT_EQ(populates[0].arg(0), CLAP_CONTEXT_MENU_TARGET_KIND_PARAM) << c.what;
      EXPECT_EQ(populates[0].arg(1), 2) << c.what;
    }
    EXPECT_EQ(host.count("context-menu.popup"), 0U) << "the host's own pop-up is never used";
  }
  EXPECT_TRUE(paramMenu(plugin, 99).empty()) << "an unknown parameter has no menu";
}

TEST_F(ParamMenu, ChoosingRunsTheActionOnItsTarget) {
  host.menuEntries = {"Automate", "Learn"};
  std::vector<MenuItem> items = paramMenu(plugin, 1);
  ASSERT_EQ(items.size(), 4U);
  host.clearCalls();
  items[3].action();  // "Learn", action id 1
  const auto performs = host.callsNamed("context-menu.perform");
  ASSERT_EQ(performs.size(), 1U);
  EXPECT_EQ(performs[0].arg(0), CLAP_CONTEXT_MENU_TARGET_KIND_PARAM);
  EXPECT_EQ(performs[0].arg(1), 1);
  EXPECT_EQ(performs[0].arg(2), 1);

  // The switch "Beta" defaults to on: reset is one gesture and, in a change bracket,
  // one undo step.
  plugin.set(1, 0.0);
  plugin.beginChange();
  items[0].action();
  plugin.endChange();
  EXPECT_EQ(plugin.paramValue(1), 1.0);
  EXPECT_EQ(plugin.history.undoSteps().size(), 1U);
  int begins = 0, ends = 0;
  plugin.paramQueue.drain([&](const QueuedParamEvent& e) {
    begins += e.kind == ParamEventKind::gestureBegin;
    ends += e.kind == ParamEventKind::gestureEnd;
    return true;
  });
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace kit::ui
