#pragma once
// The CLAP window API the editor embeds through on this platform: "win32" on Windows,
// "x11" elsewhere (GuiApi_<platform>.cpp). Embedded windows only; floating ones are
// declined everywhere. Backs the gui extension's is_api_supported and get_preferred_api.
namespace kit {

// The platform's window API id (a CLAP_WINDOW_API_* string).
const char* guiApi();

// True only for the platform's API, not floating.
bool isGuiApiSupported(const char* api, bool isFloating);

}  // namespace kit
