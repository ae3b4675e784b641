// Linked only into sanitizer builds of the game and into the GL tests.
//
// Mesa's software driver keeps a few small allocations for the life of the process. SDL
// unloads the driver at shutdown, after which LeakSanitizer can no longer name the module
// those blocks came from and reports them as unknown leaks. Keeping the driver mapped until
// the process ends lets the reports resolve to swrast_dri.so, which tests/lsan.supp names.

#include <dlfcn.h>

namespace {
__attribute__((constructor)) void KeepGlDriverLoaded() {
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}
} // namespace
