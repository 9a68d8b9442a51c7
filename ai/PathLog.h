#pragma once
#include <string>

namespace Wyrmhollow {

// Writes "Path: " + text to the program log at the normal level. Every
// navigation diagnostic goes through here.
void logPathMessage(const std::string& text);

} // namespace Wyrmhollow
