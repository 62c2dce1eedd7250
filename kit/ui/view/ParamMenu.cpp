// kit::ui::paramMenu: the host's entries are filled in through a CLAP menu builder.
#include "kit/ui/view/ParamMenu.h"

#include <clap/ext/context-menu.h>

#include <vector>

#include "kit/plugin/Plugin.h"

namespace kit {
namespace {

// The builder's context: where the host's items go while populate runs. The stack holds
// the root list at the bottom and the submenu being filled on top.
struct MenuBuilder {
  const Plugin& plugin;
  clap_context_menu_target_t target;
  std::vector<std::vector<ui::MenuItem>*> stack;

  // Performs the action on the host later, when the item is chosen; keeps only values
  // (the plug-in record, the target and the id), and looks the extension up again then.
  std::function<void()> perform(clap_id actionId) const {
    const Plugin* owner = &plugin;
    const clap_context_menu_target_t where = target;
    return [owner, where, actionId] {
      const auto* menu = hostContextMenu(*owner);
      if (menu && menu->perform) menu->perform(owner->host, &where, actionId);
    };
  }

  static const clap_host_context_menu_t* hostContextMenu(const Plugin& plugin) {
    const void* ext = plugin.hostExtension(CLAP_EXT_CONTEXT_MENU);
    if (!ext) ext = plugin.hostExtension(CLAP_EXT_CONTEXT_MENU_COMPAT);
    return static_cast<const clap_host_context_menu_t*>(ext);
  }

  bool add(clap_context_menu_item_kind_t kind, const void* data) {
    std::vector<ui::MenuItem>& top = *stack.back();
    switch (kind) {
    case CLAP_CONTEXT_MENU_ITEM_ENTRY: {
      const auto* e = static_cast<const clap_context_menu_entry_t*>(data);
      if (!e || !e->label) return false;
      top.push_back(ui::entry(e->label, perform(e->action_id), e->is_enabled));
      return true;
    }
    case CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY: {
      const auto* e = static_cast<const clap_context_menu_check_entry_t*>(data);
      if (!e || !e->label) return false;
      top.push_back(ui::check(e->label, e->is_checked, perform(e->action_id), e->is_enabled));
      return true;
    }
    case CLAP_CONTEXT_MENU_ITEM_SEPARATOR: top.push_back(ui::separator()); return true;
    case CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU: {
      const auto* e = static_cast<const clap_context_menu_submenu_t*>(data);
      if (!e || !e->label) return false;
      top.push_back(ui::submenu(e->label, {}, e->is_enabled));
      stack.push_back(&top.back().children);
      return true;
    }
    case CLAP_CONTEXT_MENU_ITEM_END_SUBMENU:
      if (stack.size() > 1) stack.pop_back();  // an unbalanced end at the top is ignored
      return true;
    case CLAP_CONTEXT_MENU_ITEM_TITLE: {
      const auto* e = static_cast<const clap_context_menu_item_title_t*>(data);
      if (!e || !e->title) return false;
      top.push_back(ui::header(e->title));
      return true;
    }
    default: return false;
    }
  }
};

bool CLAP_ABI addItem(const clap_context_menu_builder_t* builder, clap_context_menu_item_kind_t kind,
                      const void* data) {
  if (!builder || !builder->ctx) return false;
  try {
    return static_cast<MenuBuilder*>(builder->ctx)->add(kind, data);
  } catch (...) {
    return false;  // out of memory: the item is not taken
  }
}

bool CLAP_ABI supports(const clap_context_menu_builder_t*, clap_context_menu_item_kind_t kind) {
  return kind <= CLAP_CONTEXT_MENU_ITEM_TITLE;
}

}  // namespace

std::vector<ui::MenuItem> ui::paramMenu(Plugin& plugin, uint32_t id) {
  std::vector<ui::MenuItem> items;
  const Param* param = plugin.params.lookup(id);
  if (!param) return items;
  const double def = param->def;
  items.push_back(ui::entry("Reset to " + plugin.valueText(*param, def), [&plugin, id, def] {
    plugin.beginGesture(id);
    plugin.setParam(id, def);
    plugin.endGesture(id);
  }));

  const clap_host_context_menu_t* menu = MenuBuilder::hostContextMenu(plugin);
  if (!menu || !menu->populate) return items;
  // Only the list on top of the builder's stack grows, so the pointers below it stay valid.
  std::vector<ui::MenuItem> hostItems;
  MenuBuilder context{plugin, {CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, id}, {&hostItems}};
  const clap_context_menu_builder_t builder{&context, addItem, supports};
  const bool populated = menu->populate(plugin.host, &context.target, &builder);
  if (populated && !hostItems.empty()) {
    items.push_back(ui::separator());
    for (ui::MenuItem& item : hostItems) items.push_back(std::move(item));
  }
  return items;
}

}  // namespace kit
