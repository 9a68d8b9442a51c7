#pragma once
// The shipped game on a real window, running the suburb level with a
// stand-in hero: a body with a query ghost that zombies can sense and hit,
// hit points that never run out, a "Gun" that deals any damage asked for, and
// a record of the loot the drop packages hand out. Spawn timers run on a
// clock of the test's own that moves on with every frame. Frames come much
// faster than the wall clock unless paced: what runs on the process's real
// clock (the behaviour trees' durations) needs paced frames.
#include "tests/game/GameLoopFixture.h"

#include <OgreVector.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Wyrmhollow {

class GameObject;

namespace Testing {

class RulesGame
{
public:
    // Up to the running game; hook overrides run before the level loads.
    explicit RulesGame(const std::string& luaBeforeStart = "");
    ~RulesGame();

    GameLoopFixture& fixture() { return game_; }
    LogCapture& gameLog() { return game_.gameLog(); }
    void runLua(const std::string& code) { game_.runLua(code); }
    // A number a Lua expression yields.
    double luaNumber(const std::string& expression);

    // One frame; the spawn clock moves on by spawnStep milliseconds.
    void frame();
    void frames(int count);
    // Frames until the condition holds, at most limit; whether it held.
    template <typename Condition>
    bool framesUntil(Condition condition, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            frame();
        }
        return condition();
    }
    void setSpawnStep(std::uint64_t milliseconds) { spawnStep_ = milliseconds; }
    // Each following frame lasts at least as long on the wall clock as it
    // does in the game.
    void paceFramesToTheWallClock(bool paced) { paced_ = paced; }

    GameObject* hero();
    void moveHero(const Ogre::Vector3& position);
    int heroHitPoints();
    // The living enemies (hit points above 0) and every enemy object.
    std::vector<GameObject*> livingEnemies();
    std::vector<GameObject*> enemies();
    // The level object whose attribute holds this text, at this ground spot.
    GameObject* objectAt(int attribute, const std::string& value, float x, float z);
    // The stand-in gun hits the target once with exactly this damage.
    void shoot(GameObject* target, int damage);
    // The lines of the game log that report an error, an interaction the
    // target does not handle, or a side of an interaction without a name.
    std::string errors();

private:
    GameLoopFixture game_;
    std::uint64_t spawnClock_ = 0;
    std::uint64_t spawnStep_ = 16;
    bool paced_ = false;
};

} // namespace Testing
} // namespace Wyrmhollow
