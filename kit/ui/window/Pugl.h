#pragma once
// Pugl's API for C++ code. dpf-source's copy of the headers declares no C linkage
// (PUGL_BEGIN_DECLS is empty there), while kit compiles Pugl itself as C: include
// Pugl only through this header.
extern "C" {
#include <pugl/gl.h>
#include <pugl/pugl.h>
}
