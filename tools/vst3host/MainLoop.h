#pragma once
// The host's main thread between calls, for a while: Windows dispatches the thread's
// messages (the plug-in's thread timers fire there); Linux has nothing to do, since
// the plug-in's timers live on the test's RunLoop, which the test fires itself.
namespace kit::vst3host {

void dispatchMessages(int milliseconds);

}  // namespace kit::vst3host
