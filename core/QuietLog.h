#pragma once
#include <string>

namespace Wyrmhollow {

// Writes to the program log like `log`, for destructors: when the program log
// or Ogre's log manager is gone, the line is dropped and nothing is thrown.
void logQuietly(const std::string& text) noexcept;

} // namespace Wyrmhollow
