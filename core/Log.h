#pragma once
#include <string>

namespace Wyrmhollow {

// Name of the program log, created by the game loop.
extern const char* const ProgramLogName; // "Wyrmhollow.log"

// The program-wide logger: writes "LUA: " + text to "Wyrmhollow.log" at the
// normal level. Throws Ogre's exception when that log does not exist yet.
void log(std::string text);

// Writes the line to "Wyrmhollow.log" as it is, without the prefix.
void writeProgramLog(const std::string& line);

} // namespace Wyrmhollow
