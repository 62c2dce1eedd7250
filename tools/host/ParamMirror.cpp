#include "tools/host/ParamMirror.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace kit::host {

namespace {

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Equal values, with NaN equal to NaN (a host that sent NaN knows it sent NaN).
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

bool ParamMirror::watch(const clap_plugin_t* plugin) {
  {
    std::lock_guard lock(mutex_);
    if (plugin == plugin_) return false;
  }
  const auto* params =
      plugin && plugin->get_extension
          ? static_cast<const clap_plugin_params_t*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS))
          : nullptr;
  std::vector<Known> known;
  const uint32_t count = params && params->count && params->get_info ? params->count(plugin) : 0;
  for (uint32_t i = 0; i < count; ++i) {
    clap_param_info_t info{};
    if (!params->get_info(plugin, i, &info)) continue;
    Known k;
    k.id = info.id;
    k.name.assign(info.name, strnlen(info.name, sizeof info.name));
    if (!params->get_value || !params->get_value(plugin, info.id, &k.value)) continue;
    known.push_back(std::move(k));
  }
  std::lock_guard lock(mutex_);
  plugin_ = plugin;
  params_ = params;
  known_ = std::move(known);
  eventViolations_.clear();
  return true;
}

void ParamMirror::forget(const clap_plugin_t* plugin) {
  std::lock_guard lock(mutex_);
  if (plugin != plugin_) return;
  plugin_ = nullptr;
  params_ = nullptr;
  known_.clear();
  eventViolations_.clear();
}

const clap_plugin_t* ParamMirror::watched() const {
  std::lock_guard lock(mutex_);
  return plugin_;
}

void ParamMirror::note(clap_id id, double value) {
  std::lock_guard lock(mutex_);
  for (Known& k : known_) {
    if (k.id == id) k.value = value;
  }
}

void ParamMirror::publishOutputs() {
  std::lock_guard lock(mutex_);
  for (Known& k : known_) {
    if (!k.held.full) continue;
    k.queued = k.held;
    k.held = {};
  }
}

size_t ParamMirror::readOutputs() {
  size_t taken = 0;
  std::vector<std::string> violations;
  {
    std::lock_guard lock(mutex_);
    for (Known& k : known_) {
      if (!k.queued.full) continue;
      k.value = k.queued.value;
      k.queued = {};
      ++taken;
    }
    violations.swap(eventViolations_);
  }
  for (const std::string& violation : violations) {
    if (report) report(violation);
  }
  return taken;
}

size_t ParamMirror::unreadOutputs() const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const Known& k : known_) n += k.held.full || k.queued.full;
  return n;
}

void ParamMirror::noteInput(const clap_input_events_t* in) {
  if (!in || !in->size || !in->get) return;
  const uint32_t n = in->size(in);
  for (uint32_t i = 0; i < n; ++i) {
    const clap_event_header_t* header = in->get(in, i);
    if (header && header->space_id == CLAP_CORE_EVENT_SPACE_ID && header->type == CLAP_EVENT_PARAM_VALUE &&
        header->size >= sizeof(clap_event_param_value_t)) {
      const auto* event = reinterpret_cast<const clap_event_param_value_t*>(header);
      note(event->param_id, event->value);
    }
  }
}

void ParamMirror::noteOutput(const clap_event_header_t* header) {
  if (!header || header->space_id != CLAP_CORE_EVENT_SPACE_ID) return;
  const bool value =
      header->type == CLAP_EVENT_PARAM_VALUE && header->size >= sizeof(clap_event_param_value_t);
  const bool gesture =
      (header->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || header->type == CLAP_EVENT_PARAM_GESTURE_END) &&
      header->size >= sizeof(clap_event_param_gesture_t);
  if (!value && !gesture) return;
  const clap_id id = value ? reinterpret_cast<const clap_event_param_value_t*>(header)->param_id
                           : reinterpret_cast<const clap_event_param_gesture_t*>(header)->param_id;
  std::lock_guard lock(mutex_);
  if (!plugin_) return;
  Known* known = nullptr;
  for (Known& k : known_) {
    if (k.id == id) known = &k;
  }
  // The reference host's checks of the plug-in's events, in its words.
  if (!known) {
    eventViolations_.push_back("Plugin produced a CLAP_EVENT_PARAM_SET with an unknown param_id: " +
                               std::to_string(id));
  } else if (value) {
    known->held = {true, reinterpret_cast<const clap_event_param_value_t*>(header)->value};
  } else if (header->type == CLAP_EVENT_PARAM_GESTURE_BEGIN) {
    if (known->adjusting) eventViolations_.push_back("The plugin sent BEGIN_ADJUST twice");
    known->adjusting = true;
  } else {
    if (!known->adjusting)
      eventViolations_.push_back("The plugin sent END_ADJUST without a preceding BEGIN_ADJUST");
    known->adjusting = false;
  }
}

bool ParamMirror::read(std::vector<double>& values) const {
  // Read outside the lock: the plug-in may call the host from get_value.
  const clap_plugin_t* plugin = nullptr;
  const clap_plugin_params_t* params = nullptr;
  std::vector<clap_id> ids;
  {
    std::lock_guard lock(mutex_);
    plugin = plugin_;
    params = params_;
    for (const Known& k : known_) ids.push_back(k.id);
  }
  if (!plugin || !params) return false;
  values.assign(ids.size(), 0.0);
  for (size_t i = 0; i < ids.size(); ++i) {
    if (!params->get_value(plugin, ids[i], &values[i])) values[i] = std::nan("");
  }
  return true;
}

std::vector<std::string> ParamMirror::rescan(uint32_t flags) {
  std::vector<std::string> violations;
  std::vector<double> values;
  if (!read(values)) return violations;
  std::lock_guard lock(mutex_);
  if (values.size() != known_.size()) return violations;  // the plug-in changed while reading
  for (size_t i = 0; i < known_.size(); ++i) {
    Known& k = known_[i];
    if (flags & CLAP_PARAM_RESCAN_VALUES) {
      k.value = values[i];
    } else if (!same(values[i], k.value)) {
      violations.push_back(
          "a parameter's value did change but the flag CLAP_PARAM_RESCAN_VALUES was not specified; id: " +
          std::to_string(k.id) + ", name: " + k.name + " (rescan flags " + std::to_string(flags) +
          "; the plug-in reads " + number(values[i]) + ", the host knows " + number(k.value) + ")");
    }
  }
  return violations;
}

MirroredOutput::MirroredOutput(ParamMirror& mirror, const clap_output_events_t* target)
    : mirror_(mirror), target_(target) {
  list_.ctx = this;
  list_.try_push = tryPush;
}

MirroredOutput::~MirroredOutput() { mirror_.publishOutputs(); }

bool MirroredOutput::tryPush(const clap_output_events_t* list, const clap_event_header_t* event) {
  auto* self = static_cast<MirroredOutput*>(list->ctx);
  if (!self->target_->try_push || !self->target_->try_push(self->target_, event)) return false;
  self->mirror_.noteOutput(event);
  return true;
}

}  // namespace kit::host
