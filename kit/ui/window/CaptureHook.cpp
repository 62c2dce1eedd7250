#include "kit/ui/window/CaptureHook.h"

namespace kit::ui {
namespace {
CaptureHookMaker installed = nullptr;
}  // namespace

void installCaptureHook(CaptureHookMaker maker) { installed = maker; }

std::unique_ptr<CaptureHook> makeCaptureHook() { return installed ? installed() : nullptr; }

}  // namespace kit::ui
