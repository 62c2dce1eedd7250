// NanoVG's GL3 back end and its GL utilities, compiled once, calling the entry
// points loaded by kit::ui::loadGl. nanovg_gl_utils.h's functions are not static:
// this must stay the only file that compiles them.
#include "kit/ui/draw/GlFunctions.h"

#include <nanovg.h>

#define NANOVG_GL3_IMPLEMENTATION
#include <nanovg_gl.h>
#include <nanovg_gl_utils.h>
