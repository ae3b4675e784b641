#include "platform/FatalError.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace Engine {

namespace {
FatalErrorHandler& Handler() {
    static FatalErrorHandler handler;
    return handler;
}
} // namespace

void SetFatalErrorHandler(FatalErrorHandler handler) { Handler() = std::move(handler); }

void FatalError(const std::string& message) {
    std::cout << "Engine Error: " << message << std::endl;
    FatalExit(message);
}

void FatalExit(const std::string& message) {
    std::cout.flush();
    std::fflush(stdout);
    if (Handler()) {
        Handler()(message);
        // A handler must not return; if one does, fall through to the normal exit.
    }
    std::getchar();
    std::exit(1);
}

} // namespace Engine
