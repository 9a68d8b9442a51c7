// The game loop's calls into the world, the high scores, the playlist, the
// level and the navigation.
#include "ai/PathManager.h"
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/game/GameLoop.h"
#include "scripting/ScriptManager.h"
#include "world/PlaylistManager.h"

#include <OgreFrameListener.h>

#include <string>
#include <vector>

namespace Wyrmhollow {

void GameLoop::buildPlaylist()
{
    PlaylistManager::getSingleton().createPlaylist();
}

void GameLoop::destroyWorldAndScores()
{
    PlaylistManager::destroySingleton();
    worldManagerHeld_ = false;
}

void GameLoop::updateWorld(const Ogre::FrameEvent&)
{
}

void GameLoop::startWorldClock()
{
}

void GameLoop::requestHighScores(int)
{
}

void GameLoop::submitHighScoresNow()
{
}

void GameLoop::loadLevel()
{
    // The navigation graph: generated over the level's buildings, or read
    // from the graph file.
    if (ScriptManager::getSingleton()->callFunction<bool>("CreateNaviMesh"))
        PathManager::getSingleton().init();
    else
        PathManager::getSingleton().load("navimesh.serialized");
}

void GameLoop::readRankRecord(const GameObject&, LiveRankBox::Entry&, LiveRankBox::Entry&,
                              std::vector<LiveRankBox::Entry>*)
{
}

} // namespace Wyrmhollow
