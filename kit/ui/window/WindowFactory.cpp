/*
 * Bundles this platform's window api name and parent handle reader with a maker of heap-allocated
 * windows into one constant factory.
 */
#include "kit/ui/window/WindowFactory.h"

#include "kit/ui/window/Window.h"
#include "kit/ui/window/WindowEmbedding.h"

namespace kit::ui {
namespace {
Editor* createWindow(Plugin& plugin, double zoom) { return new Window(plugin, zoom); }
constexpr EditorFactory factory{platformWindowApi, platformParentHandle, createWindow};
}  // namespace

const EditorFactory& windowFactory() { return factory; }

}  // namespace kit::ui
