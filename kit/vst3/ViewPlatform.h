#pragma once
// The editor's embedding on this platform: the VST3 parent type the view accepts, and
// the CLAP window the plug-in's GUI is given for such a parent. One file per platform.
#include <clap/ext/gui.h>

namespace kit::vst3 {

const char* vst3ParentType();  // "X11EmbedWindowID" or "HWND"
const char* clapWindowApi();   // "x11" or "win32"
clap_window clapWindowOf(void* parent);

}  // namespace kit::vst3
