#pragma once
// Leak checking next to a GL driver. LeakSanitizer looks for leaks at process exit, after
// SDL_Quit has unloaded the driver; the driver's static data, which still points at its own
// long-lived blocks, is gone by then, so those blocks look leaked and cannot even be named.
// The engine calls this once its context exists; outside AddressSanitizer builds it does nothing.

namespace Engine {

// Marks every loaded DRI driver as never to be unloaded, so its data stays a root of the
// leak check, as it would be if the process simply ended.
void PinGlDriverForLeakCheck();

} // namespace Engine
