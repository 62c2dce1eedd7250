#pragma once
// An editor factory that makes no editor, installed for one test: the plug-in then offers
// "clap.gui" and "clap.timer-support" (which come with an installed factory) with no
// window behind them.
#include "kit/plugin/Editor.h"

namespace kit::test {

struct NoEditorFactory {
  static constexpr EditorFactory factory{[] { return "x11"; },
                                         [](const clap_window&) -> uintptr_t { return 0; },
                                         [](Plugin&, double) -> Editor* { return nullptr; }};
  NoEditorFactory() { installEditorFactory(&factory); }
  ~NoEditorFactory() { installEditorFactory(nullptr); }
  NoEditorFactory(const NoEditorFactory&) = delete;
  NoEditorFactory& operator=(const NoEditorFactory&) = delete;
};

}  // namespace kit::test
