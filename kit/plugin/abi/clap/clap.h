#pragma once

// The CLAP C ABI as the plug-in framework uses it (CLAP 1.2.6): the entry point,
// the plug-in factory, the plug-in and host records, events, processing and the
// extensions listed below.

#include "entry.h"

#include "color.h"

#include "factory/plugin-factory.h"
#include "factory/preset-discovery.h"
#include "plugin-features.h"

#include "ext/audio-ports-config.h"
#include "ext/audio-ports.h"
#include "ext/configurable-audio-ports.h"
#include "ext/context-menu.h"
#include "ext/gui.h"
#include "ext/latency.h"
#include "ext/note-ports.h"
#include "ext/params.h"
#include "ext/preset-load.h"
#include "ext/render.h"
#include "ext/state.h"
#include "ext/tail.h"
#include "ext/thread-check.h"
#include "ext/timer-support.h"
