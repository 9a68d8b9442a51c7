#pragma once
// Counts of what a running game makes: objects and their registrations, the
// scene, Ogre's resources, the GUI and the script host. A restart must bring
// them back to what a fresh game has; a long game must keep them bounded.
#include <cstddef>
#include <map>
#include <string>

namespace Wyrmhollow::Testing {

class GameLoopFixture;

using Census = std::map<std::string, std::size_t>;

Census censusOf(GameLoopFixture& game);

// Kilobytes the script host holds once all that is dead is collected, the
// objects with finalizers too.
std::size_t scriptMemoryKilobytes();

// Loads every mesh of the media and every material with its textures: what
// Ogre keeps for the process once a game met it is then all there, and the
// counts of cached resources no longer depend on what the games met.
void loadAllMedia();

} // namespace Wyrmhollow::Testing
