#include "engine/LeakCheckSupport.h"

// gcc says so with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define KESTROVA_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTROVA_LEAK_CHECK 1
#endif
#endif

#ifdef KESTROVA_LEAK_CHECK
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace Engine {

void PinGlDriverForLeakCheck() {
#ifdef KESTROVA_LEAK_CHECK
    // Names first, dlopen after: the loader's list must not change while it is walked.
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            const std::string suffix = "_dri.so";
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            return 0;
        },
        &drivers);
    // RTLD_NOLOAD loads nothing new; the handle is kept on purpose, the library is for good.
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

} // namespace Engine
