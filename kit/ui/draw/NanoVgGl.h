#pragma once
// NanoVG with its GL3 back end and GL utilities (NVGLUframebuffer), declared on
// top of kit's loaded GL entry points. Include instead of nanovg_gl*.h.
#include "kit/ui/draw/GlFunctions.h"

#include <nanovg.h>

#ifndef NANOVG_GL3
#define NANOVG_GL3 1
#endif
#include <nanovg_gl.h>
#include <nanovg_gl_utils.h>
