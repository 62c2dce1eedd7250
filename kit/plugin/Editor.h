#pragma once
// The editor as the host GUI glue (PluginGui.cpp) sees it, and the factory that makes
// one. kit/ui provides both (kit::ui::Window and kit::ui::windowFactory); a product
// installs the factory from its entry, so the plug-in core links without the editor.
// No factory installed: the plug-in offers neither "clap.gui" nor "clap.timer-support".
// Main thread only.
#include <cstdint>

struct clap_window;

namespace kit {

class Plugin;

class Editor {
public:
  virtual ~Editor() = default;

  // Native pixels.
  virtual uint32_t nativeWidth() const = 0;
  virtual uint32_t nativeHeight() const = 0;
  // Brings a size to one that setSize takes.
  virtual void adjustSize(uint32_t& width, uint32_t& height) const = 0;
  virtual bool setSize(uint32_t width, uint32_t height) = 0;
  // Creates the native window in the host's (a handle from the factory's parentHandle).
  virtual bool setParent(uintptr_t parent) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void setScale(double zoom) = 0;
  // Every host timer tick.
  virtual void tick() = 0;
  // True while a modal file dialog runs inside the editor's tick: deleting the editor then
  // would pull it from under the dialog's caller.
  virtual bool inModalDialog() const = 0;
  // Closing while a modal dialog runs: the editor deletes itself once the dialog returns.
  virtual void closeAfterDialog() = 0;
};

struct EditorFactory {
  // The CLAP window api the editors embed into ("x11", "win32").
  const char* (*windowApi)();
  // The native handle in a clap_window of that api.
  uintptr_t (*parentHandle)(const clap_window& window);
  // A new editor of the plug-in at a zoom; null or a throw (out of memory): none.
  Editor* (*create)(Plugin& plugin, double zoom);
};

// The factory every plug-in of the library opens its editor with; null removes it.
void installEditorFactory(const EditorFactory* factory);

}  // namespace kit
