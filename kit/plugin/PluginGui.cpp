// The host GUI and timer glue of the editor build: the plug-in's "clap.gui" and
// "clap.timer-support" extensions, the 16 ms host timer that drives the editor, and
// the two ways the editor asks the host for a new size. Main thread only.
#include <clap/ext/gui.h>
#include <clap/ext/timer-support.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/plugin/Plugin.h"
#include "kit/ui/Window.h"
#include "kit/ui/WindowEmbedding.h"

namespace kit {
namespace {

constexpr uint32_t noTimer = 0xFFFFFFFF;
constexpr uint32_t timerPeriodMs = 16;

bool supported(const char* api, bool isFloating) {
  return !isFloating && api && std::strcmp(api, ui::platformWindowApi()) == 0;
}

ui::Window* windowOf(const clap_plugin* p) {
  Plugin* self = Plugin::from(p);
  return self ? self->window : nullptr;
}

const clap_host_gui* hostGui(const Plugin& self) {
  return static_cast<const clap_host_gui*>(self.hostExtension(CLAP_EXT_GUI));
}

// ---------------- "clap.gui"

bool CLAP_ABI isApiSupported(const clap_plugin*, const char* api, bool isFloating) {
  return supported(api, isFloating);
}

bool CLAP_ABI getPreferredApi(const clap_plugin*, const char** api, bool* isFloating) {
  if (api) *api = ui::platformWindowApi();
  if (isFloating) *isFloating = false;
  return true;
}

bool CLAP_ABI create(const clap_plugin* p, const char* api, bool isFloating) {
  Plugin* self = Plugin::from(p);
  if (!self || !supported(api, isFloating)) return false;
  ui::Window* created = nullptr;
  try {
    created = new ui::Window(*self, self->zoom);
  } catch (...) {
    return false;  // out of memory: no editor, the previous one stays
  }
  ui::Window* previous = self->window;
  self->window = created;
  delete previous;  // after the new one exists
  // A create without destroy keeps the timer that is already registered.
  if (self->timerId == noTimer) {
    auto* timers = static_cast<const clap_host_timer_support*>(self->hostExtension(CLAP_EXT_TIMER_SUPPORT));
    clap_id id = noTimer;
    if (timers && timers->register_timer && timers->register_timer(self->host, timerPeriodMs, &id))
      self->timerId = id;
  }
  return true;
}

void CLAP_ABI destroy(const clap_plugin* p) {
  if (Plugin* self = Plugin::from(p)) self->closeEditor();
}

bool CLAP_ABI setScale(const clap_plugin*, double) { return false; }  // the editor has its own zoom

bool CLAP_ABI getSize(const clap_plugin* p, uint32_t* width, uint32_t* height) {
  ui::Window* w = windowOf(p);
  if (!w || !width || !height) return false;
  *width = w->nativeWidth();
  *height = w->nativeHeight();
  return true;
}

bool CLAP_ABI canResize(const clap_plugin* p) {
  Plugin* self = Plugin::from(p);
  return self && self->resizable();
}

bool CLAP_ABI getResizeHints(const clap_plugin* p, clap_gui_resize_hints* hints) {
  Plugin* self = Plugin::from(p);
  if (!self || !hints || !self->resizable()) return false;
  hints->can_resize_horizontally = true;
  hints->can_resize_vertically = true;
  hints->preserve_aspect_ratio = false;
  hints->aspect_ratio_width = 0;
  hints->aspect_ratio_height = 0;
  return true;
}

bool CLAP_ABI adjustSize(const clap_plugin* p, uint32_t* width, uint32_t* height) {
  ui::Window* w = windowOf(p);
  if (!w || !width || !height) return false;
  w->adjustSize(*width, *height);
  return true;
}

bool CLAP_ABI setSize(const clap_plugin* p, uint32_t width, uint32_t height) {
  ui::Window* w = windowOf(p);
  return w && w->setSize(width, height);
}

bool CLAP_ABI setParent(const clap_plugin* p, const clap_window* window) {
  ui::Window* w = windowOf(p);
  if (!w || !window || !window->api || std::strcmp(window->api, ui::platformWindowApi()) != 0) return false;
  return w->setParent(ui::platformParentHandle(*window));
}

bool CLAP_ABI setTransient(const clap_plugin*, const clap_window*) { return false; }
void CLAP_ABI suggestTitle(const clap_plugin*, const char*) {}

bool CLAP_ABI show(const clap_plugin* p) {
  if (ui::Window* w = windowOf(p)) w->show();
  return true;
}

bool CLAP_ABI hide(const clap_plugin* p) {
  if (ui::Window* w = windowOf(p)) w->hide();
  return true;
}

constexpr clap_plugin_gui gui{isApiSupported, getPreferredApi, create,         destroy,    setScale,
                              getSize,        canResize,       getResizeHints, adjustSize, setSize,
                              setParent,      setTransient,    suggestTitle,   show,       hide};

// ---------------- "clap.timer-support"

void CLAP_ABI onTimer(const clap_plugin* p, clap_id) {
  if (ui::Window* w = windowOf(p)) w->tick();
}

constexpr clap_plugin_timer_support timer{onTimer};

}  // namespace

const void* Plugin::guiExtension() { return &gui; }
const void* Plugin::timerExtension() { return &timer; }

void Plugin::setZoom(double z) {
  if (std::isnan(z)) return;  // NaN never reaches the window
  zoom = std::clamp(z, 0.5, 3.0);
  if (!window) return;
  window->setScale(zoom);
  if (const clap_host_gui* hg = hostGui(*this); hg && hg->request_resize)
    hg->request_resize(host, window->nativeWidth(), window->nativeHeight());
}

void Plugin::requestEditorSize(uint32_t width, uint32_t height) {
  if (!window) return;
  window->adjustSize(width, height);
  const clap_host_gui* hg = hostGui(*this);
  if (!hg || !hg->request_resize) return;
  // The host may answer with set_size itself, or close the editor from inside.
  if (hg->request_resize(host, width, height) && window) window->setSize(width, height);
}

void Plugin::closeEditor() {
  if (timerId != noTimer) {
    auto* timers = static_cast<const clap_host_timer_support*>(hostExtension(CLAP_EXT_TIMER_SUPPORT));
    if (timers && timers->unregister_timer) timers->unregister_timer(host, timerId);
  }
  timerId = noTimer;
  ui::Window* closing = window;
  window = nullptr;  // first: nothing the teardown runs can reach the closing window
  if (closing && closing->inModalDialog())
    closing->closeAfterDialog();  // it deletes itself when the dialog returns
  else
    delete closing;
}

}  // namespace kit
