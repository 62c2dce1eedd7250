/* NanoVG's core from the build-time copy. The copy names enum NVGtexture without
   a typedef, which only C++ accepts; the typedef lets it compile as C. */
typedef enum NVGtexture NVGtexture;
#include "nanovg.c"
