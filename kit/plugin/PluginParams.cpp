// The parameter side of kit::Plugin: the editor operations that queue events for the
// host, draining the queue, and the host's "clap.params" extension.
#include <cmath>

#include "kit/param/Utf8.h"
#include "kit/param/ValueText.h"
#include "kit/plugin/Events.h"
#include "kit/plugin/Plugin.h"

namespace kit {

// ---------------- host requests (looked up at every use)

void Plugin::requestFlush() const {
  // Looked up afresh and tested at both levels: a host without the extension or the function gets
  // no request, and the queued events wait until processFrame or paramsFlush next drains them.
  auto* ext = static_cast<const clap_host_params*>(hostExtension(CLAP_EXT_PARAMS));
  if (ext && ext->request_flush) ext->request_flush(host);
}

void Plugin::rescanParams(uint32_t flags) {
  if (hostCalls > 0) {
    pendingRescan |= flags;
    return;
  }
  auto* ext = static_cast<const clap_host_params*>(hostExtension(CLAP_EXT_PARAMS));
  if (ext && ext->rescan) ext->rescan(host, flags);
}

Plugin::HostCall::~HostCall() {
  if (--plugin_.hostCalls > 0 || plugin_.pendingRescan == 0) return;
  const uint32_t flags = plugin_.pendingRescan;
  plugin_.pendingRescan = 0;
  plugin_.rescanParams(flags);
}

// ---------------- value text

std::string Plugin::valueText(const Param& param, double x) const {
  // The parameter may be shown on another scale than it is stored on. The value then crosses over
  // by its normalized position: with linear mappings, 0.5 on a stored range of 0 to 1 reads as 50
  // on a displayed range of 0 to 100.
  const Param display = displayParam(param);
  if (!display.sameMapping(param)) x = display.fromNormalized(param.toNormalized(x));
  return formatValue(display, x);
}

// The reverse of valueText: the text is read on the displayed scale and brought back to the stored
// one. On failure out keeps its former value, which callers may rely on.
bool Plugin::parseParamText(const Param& param, std::string_view text, double& out) const {
  const Param display = displayParam(param);
  const std::optional<double> parsed = parseValue(display, text);
  if (!parsed) return false;
  const double v = display.sameMapping(param) ? param.clampValue(*parsed)
                                              : param.fromNormalized(display.toNormalized(*parsed));
  // Tested after the conversion, so a NaN born in the mapping is caught as well as one that was
  // typed.
  if (std::isnan(v)) return false;
  out = v;
  return true;
}

// ---------------- editor operations (main thread)

void Plugin::beginGesture(uint32_t id) {
  // An unknown id must return before beginChange. endGesture makes the same test, so the change
  // depth stays balanced for ids that are not in the table. The snapshot is taken before setParam
  // alters anything, which makes it the state undo returns to.
  const ptrdiff_t i = params.indexOf(id);
  if (i < 0) return;
  beginChange();
  paramQueue.queueBegin(static_cast<size_t>(i));
  requestFlush();
}

void Plugin::setParam(uint32_t id, double x) {
  const ptrdiff_t i = params.indexOf(id);
  if (i < 0 || !params.setAt(static_cast<size_t>(i), x)) return;
  const auto index = static_cast<size_t>(i);
  // No text rescan: a value's text depends on that parameter and value alone, so a stored
  // value changes no text the host holds. A host reads every value at a text rescan and
  // aborts on one it was not told of yet, and it is told of this one only when it reads
  // the drained event on its own main loop, at a time no plug-in can know. Should a
  // parameter's text ever depend on another parameter, ask with
  // CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT.
  paramQueue.queueValue(index, params.value(index));
  requestFlush();
}

// Closing the change comes last: endChange compares the present state with the one from
// beginGesture and records an undo step only if they differ.
void Plugin::endGesture(uint32_t id) {
  const ptrdiff_t i = params.indexOf(id);
  if (i < 0) return;
  paramQueue.queueEnd(static_cast<size_t>(i));
  requestFlush();
  endChange();
}

// The text is parsed before the gesture opens, so unreadable text queues no events and leaves no
// undo step. A readable one makes a whole gesture, and the result is true even if setParam finds
// nothing to change.
bool Plugin::setParamFromText(uint32_t id, std::string_view text) {
  const Param* param = params.lookup(id);
  double v = 0.0;
  if (!param || !parseParamText(*param, text, v)) return false;
  beginGesture(id);
  setParam(id, v);
  endGesture(id);
  return true;
}

// ---------------- draining (audio thread in process, or the thread running flush)

void Plugin::drainQueue(const clap_output_events* out) {
  if (!out || !out->try_push) return;  // nowhere to send: the events wait
  paramQueue.drain([out](const QueuedParamEvent& queued) {
    if (queued.kind == ParamEventKind::value) {
      const clap_event_param_value event = paramValueEvent(0, queued.id, queued.value);
      return out->try_push(out, &event.header);
    }
    clap_event_param_gesture event{};
    const uint16_t type = queued.kind == ParamEventKind::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                      : CLAP_EVENT_PARAM_GESTURE_END;
    event.header = {sizeof event, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
    event.param_id = queued.id;
    return out->try_push(out, &event.header);
  });
}

// Modulation is per parameter only: an event aimed at one note is ignored (any port,
// channel and key are taken).
void Plugin::applyParamEvent(const clap_event_header* header) {
  if (header->type == CLAP_EVENT_PARAM_VALUE) {
    if (const auto* event = eventAs<clap_event_param_value>(header))
      params.set(event->param_id, event->value);
  } else if (header->type == CLAP_EVENT_PARAM_MOD) {
    if (const auto* event = eventAs<clap_event_param_mod>(header); event && event->note_id == -1)
      params.setOffset(event->param_id, event->amount);
  }
}

// Host events are applied before the queue is drained, in list order. Their times are ignored
// because a flush has no frames.
void Plugin::paramsFlush(const clap_input_events* in, const clap_output_events* out) {
  const uint32_t n = eventCount(in);
  for (uint32_t i = 0; i < n; ++i) {
    const clap_event_header* header = eventAt(in, i);
    if (header && isCore(header)) applyParamEvent(header);
  }
  drainQueue(out);
}

// ---------------- "clap.params"

const clap_plugin_params& Plugin::paramsExtension() {
  // Lambdas without captures convert to the C function pointers the struct needs, and the static
  // table stays valid for as long as the host holds its address.
  static const clap_plugin_params ext = {
      // count
      [](const clap_plugin* p) -> uint32_t {
        const Plugin* self = from(p);
        return self ? static_cast<uint32_t>(self->params.count()) : 0;
      },
      // get_info
      [](const clap_plugin* p, uint32_t index, clap_param_info* info) -> bool {
        const Plugin* self = from(p);
        if (!self || !info || index >= self->params.count()) return false;
        const Param& param = self->params.table()[index];
        *info = clap_param_info{};
        info->id = param.id;
        // Hidden parameters are not offered for automation, and below they lose modulation too. A
        // visible choice that is stepped ends up automatable, stepped and enum, but never
        // modulatable.
        info->flags = param.hidden ? CLAP_PARAM_IS_HIDDEN : CLAP_PARAM_IS_AUTOMATABLE;
        if (param.stepped()) info->flags |= CLAP_PARAM_IS_STEPPED;
        if (param.unit == Unit::choice) info->flags |= CLAP_PARAM_IS_ENUM;
        if (param.modulatable && !param.hidden && !param.stepped()) info->flags |= CLAP_PARAM_IS_MODULATABLE;
        info->cookie = nullptr;
        copyTerminated(info->name, sizeof info->name, param.name);
        info->module[0] = '\0';
        info->min_value = param.min;
        info->max_value = param.max;
        info->default_value = param.def;
        return true;
      },
      // get_value
      [](const clap_plugin* p, clap_id id, double* out) -> bool {
        const Plugin* self = from(p);
        const ptrdiff_t i = self ? self->params.indexOf(id) : -1;
        if (i < 0 || !out) return false;
        *out = self->params.value(static_cast<size_t>(i));
        return true;
      },
      // value_to_text
      [](const clap_plugin* p, clap_id id, double value, char* buffer, uint32_t size) -> bool {
        const Plugin* self = from(p);
        const Param* param = self ? self->params.lookup(id) : nullptr;
        if (!param || !buffer || size == 0 || std::isnan(value)) return false;
        // No exception may cross the C interface into the host; building the string can throw, for
        // instance when memory runs out.
        try {
          copyTerminated(buffer, size, self->valueText(*param, value));
          return true;
        } catch (...) {
          return false;
        }
      },
      // text_to_value
      [](const clap_plugin* p, clap_id id, const char* text, double* out) -> bool {
        const Plugin* self = from(p);
        const Param* param = self ? self->params.lookup(id) : nullptr;
        if (!param || !text || !out) return false;
        try {
          return self->parseParamText(*param, text, *out);
        } catch (...) {
          return false;
        }
      },
      // flush
      [](const clap_plugin* p, const clap_input_events* in, const clap_output_events* out) {
        if (Plugin* self = from(p)) self->paramsFlush(in, out);
      },
  };
  return ext;
}

}  // namespace kit
