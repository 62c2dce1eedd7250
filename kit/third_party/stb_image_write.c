/* stb_image_write (libstb-dev) for the capture tool's PNG files. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
