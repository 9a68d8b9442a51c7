#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace Wyrmhollow::Testing {

// Starts an X server of its own (Xvfb with the screen given, e.g.
// "1280x1024x24") so that the keys, clicks and pointer grabs of a test reach
// no other program's window. Waits up to `wait` for the server to report its
// display number; then DISPLAY names it and the server's process id is
// returned (the caller stops it), else the server is ended and -1 returned.
pid_t startPrivateDisplay(const std::string& screen, std::chrono::seconds wait);

} // namespace Wyrmhollow::Testing
