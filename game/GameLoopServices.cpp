// The game loop's calls into the world, the high scores, the playlist, the
// camera and the navigation.
#include "ai/PathManager.h"
#include "components/CameraComponent.h"
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "game/GameLoop.h"
#include "graphics/PostProcessEffectManager.h"
#include "scripting/ScriptManager.h"
#include "world/HighScoreComponent.h"
#include "world/HighScoreManager.h"
#include "world/LevelLoader.h"
#include "world/PlaylistManager.h"
#include "world/ScoreManager.h"
#include "world/WorldManager.h"

#include <OgreFrameListener.h>

#include <string>
#include <vector>

namespace Wyrmhollow {

namespace {

// Null when either the component manager or the component is missing; every caller below then does
// nothing.
HighScoreComponent* highScores()
{
    ComponentManager* components = ComponentManager::getSingletonPtr();
    return components ? components->findComponent<HighScoreComponent>("HighScore") : nullptr;
}

} // namespace

void GameLoop::buildPlaylist()
{
    PlaylistManager::getSingleton().buildPlaylist();
}

void GameLoop::destroyWorldAndScores()
{
    // The score manager always goes, but the world manager only when this loop holds it. The flag
    // is cleared, so a second call leaves the world manager alone.
    ScoreManager::destroySingleton();
    if (worldManagerHeld_)
        WorldManager::destroySingleton();
    worldManagerHeld_ = false;
}

void GameLoop::updateWorld(const Ogre::FrameEvent& evt)
{
    WorldManager::getSingleton().update(evt);
}

void GameLoop::startWorldClock()
{
    WorldManager::getSingleton().start(0, 21, 0, 0);
}

void GameLoop::listenToHighScores()
{
    if (HighScoreComponent* component = highScores())
        component->setListener(this);
}

void GameLoop::requestHighScores(int kind)
{
    if (HighScoreComponent* component = highScores())
        component->setRequest(kind);
}

void GameLoop::submitHighScoresNow()
{
    if (HighScoreComponent* component = highScores())
        component->submitNow();
}

void GameLoop::showGameCamera()
{
    ComponentManager* components = ComponentManager::getSingletonPtr();
    CameraComponent* cameras =
        components ? components->findComponent<CameraComponent>("Camera") : nullptr;
    // Without a camera component or an active camera, the post-processing keeps the camera it had.
    if (cameras && cameras->getActiveCamera())
        PostProcessEffectManager::getSingleton().setCamera(cameras->getActiveCamera());
}

void GameLoop::loadLevel()
{
    // The level and content files the scripts name (none when the level name is empty).
    ScriptManager* scripts = ScriptManager::getSingleton();
    // The level is loaded before the navigation graph is made or read.
    LevelLoader().load(scripts->callFunction<std::string>("GetCurrentLevel"),
                       scripts->callFunction<std::string>("GetCurrentContent"));
    // The navigation graph: generated over the level's buildings, or read
    // from the graph file.
    if (ScriptManager::getSingleton()->callFunction<bool>("CreateNaviMesh"))
        PathManager::getSingleton().init();
    else
        PathManager::getSingleton().load("navimesh.serialized");
}

void GameLoop::readRankRecord(const GameObject& hero, LiveRankBox::Entry& current,
                              LiveRankBox::Entry& best, std::vector<LiveRankBox::Entry>* rows)
{
    // Leaves current, best and rows untouched when the hero has no rank record or the record is
    // null.
    if (!hero.attributeExists(AttrLiveRank))
        return;
    const HighScoreManager::RankInfo* record =
        hero.getAttribute<HighScoreManager::RankInfo*>(AttrLiveRank);
    if (!record)
        return;
    auto entry = [](const HighScoreManager::RankEntry& e) {
        return LiveRankBox::Entry{e.name, e.score, e.rank};
    };
    current = entry(record->current);
    best = entry(record->best);
    // Neighbour rows are appended, not replaced, and only when a vector is given:
    // updateLiveRanking passes one, showEndScreen does not.
    if (rows) {
        for (const HighScoreManager::RankEntry& row : record->neighbours)
            rows->push_back(entry(row));
    }
}

} // namespace Wyrmhollow
