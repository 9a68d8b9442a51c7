#include "world/PlaylistManager.h"

#include "scripting/ScriptManager.h"

namespace Wyrmhollow {

void PlaylistManager::createPlaylist()
{
    if (built_)
        return;
    built_ = true;
    ScriptManager::getSingleton()->callFunction("Init_CreatePlaylist");
}

} // namespace Wyrmhollow
