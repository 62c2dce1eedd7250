// dunlo info [path]: prints what a host sees of the plug-in: descriptor, the plug-in
// extensions it answers, audio and note ports, latency after activation and every
// parameter with its key, range, default, current value, flags and value texts.
#include <clap/clap.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/dunlo/Command.h"
#include "tools/dunlo/LoadedPlugin.h"
#include "tools/dunlo/ParamKeys.h"

namespace kit::dunlo {

namespace {

const char* orEmpty(const char* text) { return text ? text : ""; }

// Bounded copy of a fixed-size name field (a plug-in may forget the terminator).
template <size_t N>
std::string field(const char (&text)[N]) {
  size_t length = 0;
  while (length < N && text[length]) ++length;
  return std::string(text, length);
}

std::string paramFlagNames(uint32_t flags) {
  static const struct {
    uint32_t bit;
    const char* name;
  } names[] = {
      {CLAP_PARAM_IS_STEPPED, "stepped"},
      {CLAP_PARAM_IS_PERIODIC, "periodic"},
      {CLAP_PARAM_IS_HIDDEN, "hidden"},
      {CLAP_PARAM_IS_READONLY, "readonly"},
      {CLAP_PARAM_IS_BYPASS, "bypass"},
      {CLAP_PARAM_IS_AUTOMATABLE, "automatable"},
      {CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID, "automatable-per-note-id"},
      {CLAP_PARAM_IS_AUTOMATABLE_PER_KEY, "automatable-per-key"},
      {CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL, "automatable-per-channel"},
      {CLAP_PARAM_IS_AUTOMATABLE_PER_PORT, "automatable-per-port"},
      {CLAP_PARAM_IS_MODULATABLE, "modulatable"},
      {CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID, "modulatable-per-note-id"},
      {CLAP_PARAM_IS_MODULATABLE_PER_KEY, "modulatable-per-key"},
      {CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL, "modulatable-per-channel"},
      {CLAP_PARAM_IS_MODULATABLE_PER_PORT, "modulatable-per-port"},
      {CLAP_PARAM_REQUIRES_PROCESS, "requires-process"},
      {CLAP_PARAM_IS_ENUM, "enum"},
  };
  std::string out;
  for (const auto& n : names) {
    if (flags & n.bit) out += std::string(out.empty() ? "" : " ") + n.name;
  }
  return out;
}

std::string number(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

std::string quotedText(const host::PluginInstance& plugin, clap_id id, double value) {
  const auto text = plugin.valueText(id, value);
  return text ? "\"" + *text + "\"" : "(no text)";
}

void printDescriptor(const clap_plugin_descriptor_t& d) {
  std::printf("descriptor\n");
  std::printf("  clap version  %u.%u.%u\n", d.clap_version.major, d.clap_version.minor,
              d.clap_version.revision);
  std::printf("  id            %s\n", orEmpty(d.id));
  std::printf("  name          %s\n", orEmpty(d.name));
  std::printf("  vendor        %s\n", orEmpty(d.vendor));
  std::printf("  version       %s\n", orEmpty(d.version));
  std::printf("  url           %s\n", orEmpty(d.url));
  std::printf("  manual url    %s\n", orEmpty(d.manual_url));
  std::printf("  support url   %s\n", orEmpty(d.support_url));
  std::printf("  description   %s\n", orEmpty(d.description));
  std::string features;
  for (const char* const* f = d.features; f && *f; ++f) {
    features += std::string(features.empty() ? "" : ", ") + *f;
  }
  std::printf("  features      %s\n", features.c_str());
}

void printExtensions(const host::PluginInstance& plugin) {
  static const char* const ids[] = {
      CLAP_EXT_AUDIO_PORTS,  CLAP_EXT_NOTE_PORTS,
      CLAP_EXT_PARAMS,       CLAP_EXT_STATE,
      CLAP_EXT_LATENCY,      CLAP_EXT_RENDER,
      CLAP_EXT_GUI,          CLAP_EXT_TIMER_SUPPORT,
      CLAP_EXT_CONTEXT_MENU, CLAP_EXT_CONTEXT_MENU_COMPAT,
  };
  std::string answered;
  for (const char* id : ids) {
    if (plugin.extension(id)) answered += std::string(answered.empty() ? "" : ", ") + id;
  }
  std::printf("extensions      %s\n", answered.empty() ? "(none)" : answered.c_str());
}

void printAudioPorts(const host::PluginInstance& plugin) {
  std::printf("audio ports\n");
  for (bool isInput : {true, false}) {
    const uint32_t count = plugin.audioPortCount(isInput);
    if (count == 0) std::printf("  %-6s (none)\n", isInput ? "input" : "output");
    for (uint32_t i = 0; i < count; ++i) {
      const auto port = plugin.audioPort(i, isInput);
      if (!port) {
        std::printf("  %-6s %u: get failed\n", isInput ? "input" : "output", i);
        continue;
      }
      std::string pair =
          port->in_place_pair == CLAP_INVALID_ID ? "none" : std::to_string(port->in_place_pair);
      std::printf("  %-6s %u: id %u \"%s\", %u channels, type %s, flags 0x%x%s, in-place pair %s\n",
                  isInput ? "input" : "output", i, port->id, field(port->name).c_str(), port->channel_count,
                  port->port_type ? port->port_type : "(none)", port->flags,
                  (port->flags & CLAP_AUDIO_PORT_IS_MAIN) ? " (main)" : "", pair.c_str());
    }
  }
}

void printNotePorts(const host::PluginInstance& plugin) {
  std::printf("note ports\n");
  bool any = false;
  for (bool isInput : {true, false}) {
    for (uint32_t i = 0; i < plugin.notePortCount(isInput); ++i) {
      const auto port = plugin.notePort(i, isInput);
      if (!port) continue;
      any = true;
      std::printf("  %-6s %u: id %u \"%s\", dialects 0x%x, preferred 0x%x\n", isInput ? "input" : "output", i,
                  port->id, field(port->name).c_str(), port->supported_dialects, port->preferred_dialect);
    }
  }
  if (!any) std::printf("  (none)\n");
}

void printParams(const host::PluginInstance& plugin) {
  const uint32_t count = plugin.paramCount();
  const std::vector<ParamKey> keys = parameterKeys(plugin);
  std::printf("parameters (%u)\n", count);
  for (uint32_t i = 0; i < count; ++i) {
    const auto info = plugin.paramInfo(i);
    if (!info) {
      std::printf("  #%u: get_info failed\n", i);
      continue;
    }
    const clap_id id = info->id;
    std::printf("  #%u id %u \"%s\"", i, id, field(info->name).c_str());
    if (!field(info->module).empty()) std::printf(" module \"%s\"", field(info->module).c_str());
    std::printf("\n");
    if (i < keys.size()) std::printf("     key %s\n", keys[i].key.c_str());
    std::printf("     range %s .. %s, default %s (%s)", number(info->min_value).c_str(),
                number(info->max_value).c_str(), number(info->default_value).c_str(),
                quotedText(plugin, id, info->default_value).c_str());
    if (const auto value = plugin.paramValue(id)) {
      std::printf(", value %s (%s)", number(*value).c_str(), quotedText(plugin, id, *value).c_str());
    }
    std::printf("\n     flags 0x%x %s\n", info->flags, paramFlagNames(info->flags).c_str());

    // Stepped parameters: the text of every step (up to 32); others: five points.
    std::string texts;
    const double span = info->max_value - info->min_value;
    if ((info->flags & CLAP_PARAM_IS_STEPPED) && std::isfinite(span) && span >= 0 && span < 32) {
      for (double v = std::ceil(info->min_value); v <= info->max_value; v += 1) {
        texts += (texts.empty() ? "" : ", ") + number(v) + " " + quotedText(plugin, id, v);
      }
    } else {
      for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const double v = info->min_value + span * f;
        texts += (texts.empty() ? "" : ", ") + number(v) + " " + quotedText(plugin, id, v);
      }
    }
    std::printf("     texts %s\n", texts.c_str());
  }
}

}  // namespace

int runInfo(const ParsedOptions& options) {
  if (options.positional.size() > 1) {
    std::fprintf(stderr, "dunlo info: at most one path\n");
    return 2;
  }
  std::string error;
  double rate = options.number("sample-rate", error).value_or(48000.0);
  if (!error.empty() || rate <= 0) {
    std::fprintf(stderr, "dunlo info: %s\n", error.empty() ? "--sample-rate must be above 0" : error.c_str());
    return 2;
  }
  auto loaded = openPlugin(options, error);
  if (!loaded) {
    std::fprintf(stderr, "dunlo info: %s\n", error.c_str());
    return 1;
  }
  host::PluginInstance& plugin = *loaded->instance;
  std::printf("module          %s\n", loaded->path.c_str());
  std::printf("plug-ins        %u\n", loaded->module->pluginCount());
  if (plugin.descriptor())
    printDescriptor(*plugin.descriptor());
  else
    std::printf("descriptor      (null)\n");
  printExtensions(plugin);
  printAudioPorts(plugin);
  printNotePorts(plugin);
  // CLAP answers latency only while (being) activated.
  if (plugin.activate(rate)) {
    const auto latency = plugin.latencySamples();
    if (latency)
      std::printf("latency         %u samples at %s Hz\n", *latency, number(rate).c_str());
    else
      std::printf("latency         (no latency extension)\n");
    plugin.deactivate();
  } else {
    std::printf("latency         (activate at %s Hz failed)\n", number(rate).c_str());
  }
  printParams(plugin);
  return 0;
}

}  // namespace kit::dunlo
