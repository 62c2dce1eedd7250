#pragma once

// An OpenGL 3.3 core context that needs no window and no display server, current on the
// thread that made it from construction to destruction, with a NanoVG context on it
// (HeadlessGl_<platform>.cpp). Where no GPU driver answers, Mesa's software renderer
// does. Drawing goes into a kit::ui::Framebuffer.

#include <memory>
#include <string>

struct NVGcontext;

namespace kit::dunlo {

class HeadlessGl {
public:
  // Null with one line in error when the machine has no usable GL at all.
  static std::unique_ptr<HeadlessGl> create(std::string& error);
  virtual ~HeadlessGl() = default;
  NVGcontext* vg() const { return vg_; }

protected:
  NVGcontext* vg_ = nullptr;
};

}  // namespace kit::dunlo
