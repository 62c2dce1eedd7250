/*
 * Copies one parameter's record at construction; an id the table lacks gets a default record
 * carrying that id, so paramAt() still answers it.
 */
#include "kit/ui/widgets/Control.h"

#include "kit/plugin/Plugin.h"

namespace kit::ui {
namespace {
Param lookup(const Plugin& plugin, uint32_t id) {
  const Param* p = plugin.params.lookup(id);
  return p ? *p : Param{.id = id};
}
}  // namespace

Control::Control(Plugin& plugin, uint32_t paramId, Rect r)
    : Widget(r), plugin_(plugin), param_(lookup(plugin, paramId)) {}

std::optional<Help> Control::help() const { return Help{std::string(param_.name), std::string(param_.help)}; }

}  // namespace kit::ui
