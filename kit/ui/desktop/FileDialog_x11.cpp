// X11: the open-file dialog without GTK or Qt, beside the host's loop. The XDG desktop
// portal's FileChooser comes first (over a private session-bus connection); without a
// portal, zenity, then kdialog; without either no dialog can be created. Each is
// attached to the host's top-level window.
#include <X11/Xlib.h>

#include "kit/ui/desktop/DesktopBridge.h"
#include "kit/ui/desktop/HelperDialog.h"
#include "kit/ui/desktop/PortalDialog.h"
#include "kit/ui/desktop/X11ErrorTrap.h"

namespace kit::ui {
namespace {

// The top-level window holding the editor: the last ancestor below the root.
unsigned long topLevelWindow(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  unsigned long top = 0;
  {
    X11ErrorTrap trap(display);
    ::Window w = window;
    for (int depth = 0; w && depth < 64; ++depth) {
      ::Window root = 0, parent = 0;
      ::Window* children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(display, w, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      if (parent == root || !parent) {
        top = w;
        break;
      }
      w = parent;
    }
    if (trap.failed()) top = 0;
  }
  XCloseDisplay(display);
  return top;
}

std::unique_ptr<FileDialog> helperDialog(unsigned long parent, std::string_view name,
                                         std::string_view filterPatterns) {
  for (const char* program : {"zenity", "kdialog"})
    if (auto dialog = HelperDialog::start(HelperDialog::arguments(program, parent, name, filterPatterns)))
      return dialog;
  return nullptr;
}

// The portal, and the helpers when the portal turns out to be missing.
class DesktopFileDialog final : public FileDialog {
public:
  DesktopFileDialog(std::unique_ptr<PortalDialog> portal, unsigned long parent, std::string_view name,
                    std::string_view filterPatterns)
      : portal_(std::move(portal)), parent_(parent), name_(name), filterPatterns_(filterPatterns) {}

  State poll(std::filesystem::path& chosen) override {
    if (portal_) {
      const PortalDialog::State state = portal_->poll(chosen);
      if (state == PortalDialog::State::running) return State::running;
      if (state == PortalDialog::State::chosen) return State::chosen;
      if (state == PortalDialog::State::closed) return State::closed;
      portal_.reset();  // no portal answers: try the helpers
      helper_ = helperDialog(parent_, name_, filterPatterns_);
    }
    return helper_ ? helper_->poll(chosen) : State::unavailable;
  }

private:
  std::unique_ptr<PortalDialog> portal_;
  std::unique_ptr<FileDialog> helper_;
  unsigned long parent_;
  std::string name_, filterPatterns_;
};

}  // namespace

std::unique_ptr<FileDialog> FileDialog::open(void* nativeWindow, std::string_view filterName,
                                             std::string_view filterSpec) {
  const unsigned long parent = topLevelWindow(reinterpret_cast<unsigned long>(nativeWindow));
  if (auto portal = PortalDialog::start(parent, filterName, filterSpec))
    return std::make_unique<DesktopFileDialog>(std::move(portal), parent, filterName, filterSpec);
  return helperDialog(parent, filterName, filterSpec);
}

std::string_view FileDialog::unavailableReason() {
  return "No file dialog: no desktop portal, zenity or kdialog answers here";
}

// The dialogs here run beside the host's loop: closing is destroying.
void closeModalFileDialog() {}

}  // namespace kit::ui
