#pragma once
#include "core/Singleton.h"

namespace Wyrmhollow {

// The background music's playlist. Building it asks the scripts, once per
// manager, to define the music groups ("Init_CreatePlaylist"); that call is
// normally the first into the scripts at a game start, so it builds the
// script host. Music itself (the tracks of "KestrunSound", fading, the
// volume setting) comes with the sound layer.
class PlaylistManager : public Singleton<PlaylistManager>
{
    friend class Singleton<PlaylistManager>;

public:
    // The first call runs the script hook "Init_CreatePlaylist"; later
    // calls do nothing.
    void createPlaylist();
    bool isBuilt() const { return built_; }

private:
    PlaylistManager() = default;

    bool built_ = false;
};

} // namespace Wyrmhollow
