#pragma once
// Fatal errors as exceptions, for the unit, GL and fuzz tests. The game's fatal path prints
// its message, waits for a key and exits the process; a test that expects one (a broken file,
// a missing component) needs it to end only the call under test, so the handler throws
// instead and the test asserts on the exception and its message. The message is still
// printed first, as the game prints it.

#include <stdexcept>
#include <string>

#include "platform/FatalError.h"

namespace TestFatal {

// What a fatal error becomes; what() is the message the game would have shown.
struct FatalErrorThrown : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// From now on every fatal error throws FatalErrorThrown.
inline void ThrowOnFatalErrors() {
    Engine::SetFatalErrorHandler([](const std::string& message) { throw FatalErrorThrown(message); });
}

// Back to the game's own ending: wait for a key, exit with status 1.
inline void ExitOnFatalErrors() {
    Engine::SetFatalErrorHandler(nullptr);
}

// Fatal errors throw for the lifetime of the object: a local in a test, or a member of a
// fixture so that its set-up is covered too.
class ThrowOnFatal {
public:
    ThrowOnFatal() { ThrowOnFatalErrors(); }
    ~ThrowOnFatal() { ExitOnFatalErrors(); }
    ThrowOnFatal(const ThrowOnFatal&) = delete;
    ThrowOnFatal& operator=(const ThrowOnFatal&) = delete;
};

} // namespace TestFatal
