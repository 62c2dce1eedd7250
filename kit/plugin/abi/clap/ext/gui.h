#pragma once

#include "../plugin.h"

// GUI: the plug-in shows its editor embedded in a host window (set_parent) or floating.
// Sizes are in physical pixels where the API uses physical pixels (win32, x11) and in
// logical pixels otherwise (cocoa).

static CLAP_CONSTEXPR const char CLAP_EXT_GUI[] = "clap.gui";

// Uses physical size; embed using reparenting
static const CLAP_CONSTEXPR char CLAP_WINDOW_API_WIN32[] = "win32";

// Uses logical size, don't call clap_plugin_gui->set_scale()
static const CLAP_CONSTEXPR char CLAP_WINDOW_API_COCOA[] = "cocoa";

// Uses physical size; embed using XEmbed
static const CLAP_CONSTEXPR char CLAP_WINDOW_API_X11[] = "x11";

// Uses physical size; embed is not supported, only floating windows
static const CLAP_CONSTEXPR char CLAP_WINDOW_API_WAYLAND[] = "wayland";

#ifdef __cplusplus
extern "C" {
#endif

typedef void* clap_hwnd;
typedef void* clap_nsview;
typedef unsigned long clap_xwnd;

// Represent a window reference.
typedef struct clap_window {
  const char* api;  // one of CLAP_WINDOW_API_XXX
  union {
    clap_nsview cocoa;
    clap_xwnd x11;
    clap_hwnd win32;
    void* ptr;  // for anything defined outside of clap
  };
} clap_window_t;

// Information to improve window resizing when initiated by the host or window manager.
typedef struct clap_gui_resize_hints {
  bool can_resize_horizontally;
  bool can_resize_vertically;

  // only if can resize horizontally and vertically
  bool preserve_aspect_ratio;
  uint32_t aspect_ratio_width;
  uint32_t aspect_ratio_height;
} clap_gui_resize_hints_t;

// Size (width, height) is in pixels; the corresponding windowing system extension is
// responsible for defining if it is physical pixels or logical pixels.
typedef struct clap_plugin_gui {
  // Returns true if the requested gui api is supported
  // [main-thread]
  bool(CLAP_ABI* is_api_supported)(const clap_plugin_t* plugin, const char* api, bool is_floating);

  // Returns true if the plug-in has a preferred api.
  // The host has no obligation to honor the plug-in preference.
  // [main-thread]
  bool(CLAP_ABI* get_preferred_api)(const clap_plugin_t* plugin, const char** api, bool* is_floating);

  // Create and allocate all resources necessary for the gui.
  // [main-thread]
  bool(CLAP_ABI* create)(const clap_plugin_t* plugin, const char* api, bool is_floating);

  // Free all resources associated with the gui.
  // [main-thread]
  void(CLAP_ABI* destroy)(const clap_plugin_t* plugin);

  // Set the absolute GUI scaling factor, and override any OS info.
  // Returns true if the scaling could be applied.
  // [main-thread]
  bool(CLAP_ABI* set_scale)(const clap_plugin_t* plugin, double scale);

  // Get the current size of the plug-in UI.
  // [main-thread]
  bool(CLAP_ABI* get_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);

  // Returns true if the window is resizeable (mouse drag).
  // [main-thread & !floating]
  bool(CLAP_ABI* can_resize)(const clap_plugin_t* plugin);

  // Returns true if the plug-in can provide hints on how to resize the window.
  // [main-thread & !floating]
  bool(CLAP_ABI* get_resize_hints)(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);

  // If the plug-in gui is resizable, then the plug-in will calculate the closest
  // usable size which fits in the given size. This method does not change the size.
  // [main-thread & !floating]
  bool(CLAP_ABI* adjust_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);

  // Sets the window size. Returns true if the plug-in could resize its window to the given size.
  // [main-thread & !floating]
  bool(CLAP_ABI* set_size)(const clap_plugin_t* plugin, uint32_t width, uint32_t height);

  // Embeds the plug-in window into the given window.
  // [main-thread & !floating]
  bool(CLAP_ABI* set_parent)(const clap_plugin_t* plugin, const clap_window_t* window);

  // Set the plug-in floating window to stay above the given window.
  // [main-thread & floating]
  bool(CLAP_ABI* set_transient)(const clap_plugin_t* plugin, const clap_window_t* window);

  // Suggests a window title. Only for floating windows.
  // [main-thread & floating]
  void(CLAP_ABI* suggest_title)(const clap_plugin_t* plugin, const char* title);

  // Show the window.
  // [main-thread]
  bool(CLAP_ABI* show)(const clap_plugin_t* plugin);

  // Hide the window, this method does not free the resources, it just hides
  // the window content. Yet it may be a good idea to stop painting timers.
  // [main-thread]
  bool(CLAP_ABI* hide)(const clap_plugin_t* plugin);
} clap_plugin_gui_t;

typedef struct clap_host_gui {
  // The host should call get_resize_hints() again.
  // [thread-safe & !floating]
  void(CLAP_ABI* resize_hints_changed)(const clap_host_t* host);

  // Request the host to resize the client area to width, height.
  // Return true if the new size is accepted, false otherwise.
  // The host doesn't have to call set_size().
  // [thread-safe & !floating]
  bool(CLAP_ABI* request_resize)(const clap_host_t* host, uint32_t width, uint32_t height);

  // Request the host to show the plug-in gui.
  // Return true on success, false otherwise.
  // [thread-safe]
  bool(CLAP_ABI* request_show)(const clap_host_t* host);

  // Request the host to hide the plug-in gui.
  // Return true on success, false otherwise.
  // [thread-safe]
  bool(CLAP_ABI* request_hide)(const clap_host_t* host);

  // The floating window has been closed, or the connection to the gui has been lost.
  // If was_destroyed is true, then the host must call clap_plugin_gui->destroy() to acknowledge
  // the gui destruction.
  // [thread-safe]
  void(CLAP_ABI* closed)(const clap_host_t* host, bool was_destroyed);
} clap_host_gui_t;

#ifdef __cplusplus
}
#endif
