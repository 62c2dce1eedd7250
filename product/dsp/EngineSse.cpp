// The SSE build of the signal path: the baseline of every x86-64 processor.
#include "product/dsp/EngineKernel.h"
