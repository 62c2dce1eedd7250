#pragma once
// The editor factory of kit::ui: a kit::ui::Window in this platform's window api. A
// product installs it from its entry (kit::installEditorFactory).
#include "kit/plugin/Editor.h"

namespace kit::ui {

const EditorFactory& windowFactory();

}  // namespace kit::ui
