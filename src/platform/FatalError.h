#pragma once
// The one path for unrecoverable errors: "Engine Error: <message>" on standard output, wait
// for one character on standard input (so a console window stays readable), exit status 1.

#include <functional>
#include <string>

namespace Engine {

[[noreturn]] void FatalError(const std::string& message);
// The same ending without the "Engine Error: " line, for errors that print their own message.
[[noreturn]] void FatalExit(const std::string& message);

// Tests replace the wait-and-exit with a handler that must not return (it throws), so a fatal
// error can be asserted in-process. The message is still printed first.
using FatalErrorHandler = std::function<void(const std::string& message)>;
void SetFatalErrorHandler(FatalErrorHandler handler);

} // namespace Engine
