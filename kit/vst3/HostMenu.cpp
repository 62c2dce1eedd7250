// The host's IContextMenu items as CLAP menu builder items, and their targets.
#include "kit/vst3/HostMenu.h"

#include <string>

#include "kit/vst3/Utf16.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The flag bits that set group items apart (kIsGroupStart and kIsGroupEnd also carry the
// disabled and separator bits).
constexpr int32 groupStartBit = IContextMenuItem::kIsGroupStart & ~IContextMenuItem::kIsDisabled;
constexpr int32 groupEndBit = IContextMenuItem::kIsGroupEnd & ~IContextMenuItem::kIsSeparator;

IComponentHandler3* menuHandler(IComponentHandler* handler) {
  void* handler3 = nullptr;
  if (!handler || handler->queryInterface(IComponentHandler3::iid.bytes, &handler3) != kResultOk)
    return nullptr;
  return static_cast<IComponentHandler3*>(handler3);
}

}  // namespace

bool HostMenu::populate(IComponentHandler* handler, IPlugView* view, const clap_context_menu_target* target,
                        const clap_context_menu_builder* builder) {
  if (!builder || !builder->add_item) return false;
  if (target && target->kind != CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL &&
      target->kind != CLAP_CONTEXT_MENU_TARGET_KIND_PARAM)
    return false;
  release();
  IComponentHandler3* handler3 = menuHandler(handler);
  if (!handler3) return false;
  forParam_ = target && target->kind == CLAP_CONTEXT_MENU_TARGET_KIND_PARAM;
  param_ = forParam_ ? target->id : 0;
  menu_ = handler3->createContextMenu(view, forParam_ ? &param_ : nullptr);
  handler3->release();
  if (!menu_) return false;

  const int32 count = menu_->getItemCount();
  for (int32 i = 0; i < count; ++i) {
    IContextMenuItem item{};
    IContextMenuTarget* itemTarget = nullptr;
    if (menu_->getItem(i, item, &itemTarget) != kResultOk) continue;
    const std::string label = toUtf8(item.name, 128);
    if (item.flags & groupStartBit) {
      const clap_context_menu_submenu submenu{label.c_str(), true};
      builder->add_item(builder, CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU, &submenu);
    } else if (item.flags & groupEndBit) {
      builder->add_item(builder, CLAP_CONTEXT_MENU_ITEM_END_SUBMENU, nullptr);
    } else if (item.flags & IContextMenuItem::kIsSeparator) {
      builder->add_item(builder, CLAP_CONTEXT_MENU_ITEM_SEPARATOR, nullptr);
    } else {
      // An item without a target has nothing to run: it is shown, but cannot be chosen.
      const bool enabled = !(item.flags & IContextMenuItem::kIsDisabled) && itemTarget;
      const auto actionId = static_cast<clap_id>(runnable_.size());
      if (itemTarget) runnable_.push_back({itemTarget, item.tag});
      if (item.flags & IContextMenuItem::kIsChecked) {
        const clap_context_menu_check_entry check{label.c_str(), enabled, true, actionId};
        builder->add_item(builder, CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY, &check);
      } else {
        const clap_context_menu_entry entry{label.c_str(), enabled, actionId};
        builder->add_item(builder, CLAP_CONTEXT_MENU_ITEM_ENTRY, &entry);
      }
    }
  }
  if (runnable_.empty()) release();  // nothing can run: the menu is not needed any more
  return true;
}

bool HostMenu::perform(const clap_context_menu_target* target, clap_id actionId) {
  const bool forParam = target && target->kind == CLAP_CONTEXT_MENU_TARGET_KIND_PARAM;
  if (!menu_ || actionId >= runnable_.size() || forParam != forParam_ || (forParam && target->id != param_))
    return false;
  // The item may close the editor or build the next menu: the menu leaves this object
  // first, and is let go once the item has run.
  const Runnable chosen = runnable_[actionId];
  IContextMenu* menu = menu_;
  menu_ = nullptr;
  runnable_.clear();
  const bool ran = chosen.target->executeMenuItem(chosen.tag) == kResultOk;
  menu->release();
  return ran;
}

void HostMenu::release() {
  runnable_.clear();
  if (menu_) menu_->release();
  menu_ = nullptr;
}

}  // namespace kit::vst3
