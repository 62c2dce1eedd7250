#include "OffscreenGl.h"

// opengl32.dll and the driver stay loaded for the process anyway.
void pinGlDriverLibraries() {}

// Every interactive Windows session has a desktop to create windows on.
bool haveDisplay() { return true; }
