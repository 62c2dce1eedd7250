// The host GUI and timer glue: the plug-in's "clap.gui" and "clap.timer-support"
// extensions, the 16 ms host timer that drives the editor, and the two ways the editor
// asks the host for a new size. The editor comes from the installed factory (Editor.h);
// without one neither extension is offered. Main thread only.
#include <clap/ext/gui.h>
#include <clap/ext/timer-support.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/plugin/Editor.h"
#include "kit/plugin/Plugin.h"

namespace kit {
namespace {

constexpr uint32_t noTimer = 0xFFFFFFFF;
constexpr uint32_t timerPeriodMs = 16;

const EditorFactory* installed = nullptr;  // set once by the library's entry

bool supported(const char* api, bool isFloating) {
  return installed && !isFloating && api && std::strcmp(api, installed->windowApi()) == 0;
}

Editor* windowOf(const clap_plugin* p) {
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
  if (!installed) return false;
  if (api) *api = installed->windowApi();
  if (isFloating) *isFloating = false;
  return true;
}

bool CLAP_ABI create(const clap_plugin* p, const char* api, bool isFloating) {
  Plugin* self = Plugin::from(p);
  if (!self || !supported(api, isFloating)) return false;
  Editor* created = nullptr;
  try {
    created = installed->create(*self, self->zoom);
  } catch (...) {
    return false;  // out of memory: no editor, the previous one stays
  }
  if (!created) return false;
  Editor* previous = self->window;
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
  Editor* w = windowOf(p);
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
  Editor* w = windowOf(p);
  if (!w || !width || !height) return false;
  w->adjustSize(*width, *height);
  return true;
}

bool CLAP_ABI setSize(const clap_plugin* p, uint32_t width, uint32_t height) {
  Editor* w = windowOf(p);
  if (!w) return false;
  const Plugin::SavedStateChange change(*Plugin::from(p));  // the editor size is saved
  return w->setSize(width, height);
}

bool CLAP_ABI setParent(const clap_plugin* p, const clap_window* window) {
  Editor* w = windowOf(p);
  if (!w || !window || !installed || !window->api || std::strcmp(window->api, installed->windowApi()) != 0)
    return false;
  return w->setParent(installed->parentHandle(*window));
}

bool CLAP_ABI setTransient(const clap_plugin*, const clap_window*) { return false; }
void CLAP_ABI suggestTitle(const clap_plugin*, const char*) {}

bool CLAP_ABI show(const clap_plugin* p) {
  if (Editor* w = windowOf(p)) w->show();
  return true;
}

bool CLAP_ABI hide(const clap_plugin* p) {
  if (Editor* w = windowOf(p)) w->hide();
  return true;
}

constexpr clap_plugin_gui gui{isApiSupported, getPreferredApi, create,         destroy,    setScale,
                              getSize,        canResize,       getResizeHints, adjustSize, setSize,
                              setParent,      setTransient,    suggestTitle,   show,       hide};

// ---------------- "clap.timer-support"

void CLAP_ABI onTimer(const clap_plugin* p, clap_id) {
  Plugin* self = Plugin::from(p);
  if (!self) return;
  if (self->window) self->window->tick();
}

constexpr clap_plugin_timer_support timer{onTimer};

}  // namespace

void installEditorFactory(const EditorFactory* factory) { installed = factory; }

const void* Plugin::guiExtension() { return installed ? &gui : nullptr; }
const void* Plugin::timerExtension() { return installed ? &timer : nullptr; }

void Plugin::setZoom(double z) {
  if (std::isnan(z)) return;  // NaN never reaches the window
  const SavedStateChange change(*this);
  zoom = std::clamp(z, 0.5, 3.0);
  if (!window) return;
  window->setScale(zoom);
  if (const clap_host_gui* hg = hostGui(*this); hg && hg->request_resize)
    hg->request_resize(host, window->nativeWidth(), window->nativeHeight());
}

void Plugin::requestEditorSize(uint32_t width, uint32_t height) {
  if (!window) return;
  const SavedStateChange change(*this);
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
  Editor* closing = window;
  window = nullptr;  // first: nothing the teardown runs can reach the closing window
  if (closing && closing->inModalDialog())
    closing->closeAfterDialog();  // it deletes itself when the dialog returns
  else
    delete closing;
}

}  // namespace kit
