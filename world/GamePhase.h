#pragma once

namespace Wyrmhollow {

// Where the hero is in the drop-point cycle. The world manager enters the
// first three; GAMEPHASE_LASTFIGHT exists for the scripts.
enum GamePhase
{
    GAMEPHASE_FINDBEACON = 1,
    GAMEPHASE_DEFENDBEACON = 2,
    GAMEPHASE_COLLECTDROP = 4,
    GAMEPHASE_LASTFIGHT = 8,
};

} // namespace Wyrmhollow
