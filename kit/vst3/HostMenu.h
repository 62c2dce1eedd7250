#pragma once
// The host's context menu for a parameter, from IComponentHandler3::createContextMenu,
// handed to the plug-in's own menu as CLAP context-menu items: the editor draws every
// item itself and never asks the host to pop its menu up. A chosen item runs as
// executeMenuItem(tag) on that item's target.
//
// The host's menu owns its items' targets, so it is kept (one reference) from populate
// until an item runs, the next menu is built, or release. Main thread only.
#include <clap/ext/context-menu.h>

#include <vector>

#include "vst3/controller.h"
#include "vst3/view.h"

namespace kit::vst3 {

class HostMenu {
public:
  HostMenu() = default;
  HostMenu(const HostMenu&) = delete;
  HostMenu& operator=(const HostMenu&) = delete;
  ~HostMenu() { release(); }

  // Asks the handler (when it is an IComponentHandler3) for its menu of target (null:
  // the whole plug-in) and adds the menu's items to builder. False when the host has no
  // menu or the target is of a kind VST3 has no menu for.
  bool populate(Steinberg::Vst::IComponentHandler* handler, Steinberg::IPlugView* view,
                const clap_context_menu_target* target, const clap_context_menu_builder* builder);
  // Runs the item that populate gave actionId, on the same target, and lets the menu go.
  bool perform(const clap_context_menu_target* target, clap_id actionId);
  void release();

private:
  struct Runnable {
    Steinberg::Vst::IContextMenuTarget* target;  // the menu's
    Steinberg::int32 tag;
  };
  Steinberg::Vst::IContextMenu* menu_ = nullptr;  // referenced
  bool forParam_ = false;
  Steinberg::Vst::ParamID param_ = 0;
  std::vector<Runnable> runnable_;  // indexed by action id
};

}  // namespace kit::vst3
