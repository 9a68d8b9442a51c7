/*
 * Drives the shipped game through GameLoopFixture on a single clock owned by the run. The
 * constructor points the spawn lists' clock and GlobalTimer's clock at the fixture's time. Each
 * frame advances that time by FrameMilliseconds and copies it into the Lua global that Weapons_Now
 * returns. startGame seeds both C rand and Lua math.random with the base seed plus the number of
 * games played so far, installs the Lua clock, runs the caller's Lua and plays on to the running
 * state. play repeats frames until the time limit runs out or the state leaves running, then
 * collects the run's results. The destructor unhooks both clocks because their lambdas capture
 * this.
 */
#include "tests/content/BotGame.h"

#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/GlobalTimer.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "tests/content/ScriptedPlayer.h"
#include "tests/support/LogCapture.h"
#include "world/GameStates.h"
#include "world/SpawnList.h"
#include "world/WorldManager.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>

namespace Wyrmhollow::Testing {

namespace {

// The weapons' rate of fire and reloads are measured on the run's clock.
const char* const WeaponClock = R"(
BotGameClock = 0
function Weapons_Now() return BotGameClock end
)";

void setLuaClock(std::uint64_t milliseconds)
{
    // The state is looked up on every call, so the clock follows a new script host after a
    // restart.
    lua_State* state = ScriptManager::getSingleton()->getState();
    lua_pushnumber(state, static_cast<lua_Number>(milliseconds));
    lua_setglobal(state, "BotGameClock");
}

} // namespace

BotGame::BotGame(unsigned seed, const std::string& luaBeforeStart)
    : seed_(seed), luaBeforeStart_(luaBeforeStart)
{
    // The game steps 0.032 s per frame, the same as the clock's 32 ms advance.
    game_.setFrameSeconds(FrameMilliseconds / 1000.0f);
    SpawnList::setClock([this] { return game_.time(); });
    GlobalTimer::getSingleton().setClock(
        [this] { return static_cast<unsigned int>(game_.time()); });
    startGame();
}

void BotGame::startGame()
{
    // The first game uses seed_, the next seed_ + 1, and so on.
    const unsigned seed = seed_ + games_++;
    std::srand(seed);
    game_.runLua("math.randomseed(" + std::to_string(seed) + ")");
    game_.runLua(WeaponClock);
    // This runs after the WeaponClock chunk, which sets the global back to 0.
    setLuaClock(game_.time());
    if (!luaBeforeStart_.empty())
        game_.runLua(luaBeforeStart_);
    game_.playUntilRunning("Bot");
}

BotGame::~BotGame()
{
    SpawnList::setClock(nullptr);
    GlobalTimer::getSingleton().setClock(nullptr);
}

void BotGame::frame(ScriptedPlayer* player)
{
    // The player acts only while the level is running, never on menus or end screens, and it sees
    // the time before this frame's advance.
    if (player && game_.loop().getCurrentState() == GAMESTATE_RUNNING)
        player->step(game_.time());
    game_.setTime(game_.time() + FrameMilliseconds);
    setLuaClock(game_.time());
    game_.frame();
}

BotGame::Result BotGame::play(ScriptedPlayer* player, std::uint64_t limitMilliseconds)
{
    Result result;
    const std::uint64_t start = game_.time();
    GameObject* hero = ObjectManager::getSingleton().findObject(0);
    // With no object 0 at the start, the lowest hit points start at 0.
    result.lowestHitPoints = hero ? hero->getAttribute<int>(AttrHitPoints) : 0;
    while (game_.time() - start < limitMilliseconds &&
           game_.loop().getCurrentState() == GAMESTATE_RUNNING) {
        frame(player);
        // Object 0 is looked up again on every frame because the hero may have been deleted.
        if (GameObject* h = ObjectManager::getSingleton().findObject(0);
            h && h->attributeExists(AttrHitPoints))
            result.lowestHitPoints = std::min(result.lowestHitPoints, h->getAttribute<int>(AttrHitPoints));
        // When the time is a multiple of 32 ms, this fires every 64 frames, i.e. every 2048 ms.
        // Clearing the log stops lines from being counted twice.
        if ((game_.time() / FrameMilliseconds) % 64 == 0) {
            result.errors += game_.errorLines();
            game_.gameLog().clear();
        }
    }
    // The end screen shows in the frame after the state changed.
    frame(nullptr);
    result.state = game_.loop().getCurrentState();
    result.title = game_.text("herodead1");
    result.wavesCleared = WorldManager::getSingleton().dropPointsCleared();
    if (GameObject* h = ObjectManager::getSingleton().findObject(0); h && h->attributeExists(AttrTotalPoints))
        result.points = h->getAttribute<int>(AttrTotalPoints);
    // Includes the extra end-screen frame.
    result.gameMilliseconds = game_.time() - start;
    result.errors += game_.errorLines();
    game_.gameLog().clear();
    return result;
}

} // namespace Wyrmhollow::Testing
