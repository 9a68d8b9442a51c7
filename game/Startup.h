#pragma once
#include <string>

namespace Wyrmhollow {

// True when the file's MD5 digest equals MediaArchiveDigest (so a missing or
// unreadable file fails).
bool checkMediaArchive(const std::string& path);

// Loads "settings.xml" of the working folder into the settings store and
// writes it back complete.
void loadSettings();

// Runs the game until its window closes or the game quits.
void runGameLoop();

// The whole start-up: media check (an error box and 1 when it fails), the
// game's wiring (installGameWiring), the settings, Ogre, the game, Ogre
// shutdown; returns the exit code. A screen size larger than the screen (and
// than the default) falls back to its default, which is written, before any
// window is made. When the render system cannot draw frames of the window's
// size, the screen size falls back likewise and Ogre starts again with it.
// An Ogre exception from Ogre's start or the game is logged to "Ogre.log",
// Ogre is shut down and the error box "An exception has occurred!" shows the
// exception's description; the exit code is then 1.
int runStartup();

} // namespace Wyrmhollow
