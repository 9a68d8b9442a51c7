#pragma once
// The shipped game on the suburb level with the shipped hero, played by a
// ScriptedPlayer at game speed: every clock the game reads (the game loop's,
// the spawn lists', the behaviour trees' and animations' process clock, the
// weapons' clock) is one clock of the run's own that moves on by a fixed
// frame time with every frame, so a run goes as fast as the machine does.
// A seed sets the game's random numbers; a run may still differ from the
// last by a few frames (two runs of a seed end seconds of game time apart).
#include "tests/game/GameLoopFixture.h"

#include <cstdint>
#include <string>

namespace Wyrmhollow::Testing {

class ScriptedPlayer;

class BotGame
{
public:
    // How a run ended and how it went.
    struct Result
    {
        int state = 0;          // the end state, or the state when the time ran out
        std::string title;      // the end screen's title text
        int wavesCleared = 0;
        int lowestHitPoints = 0; // the hero's lowest hit points during the run
        int points = 0;          // the hero's points at the end: those of its kills
        std::uint64_t gameMilliseconds = 0;
        std::string errors;     // program log lines that report an error
    };

    static constexpr std::uint64_t FrameMilliseconds = 32;

    // Seeds the game's random numbers, runs the Lua code (hook overrides),
    // then plays from the menu to the running level.
    explicit BotGame(unsigned seed, const std::string& luaBeforeStart = "");
    ~BotGame();

    // From the main menu (after an end screen or a restart, which make a new
    // script host): the run's clock, seeds and hooks again, then on to the
    // running level. The n-th game of a run is seeded with the seed plus n.
    void startGame();

    GameLoopFixture& fixture() { return game_; }
    std::uint64_t time() const { return game_.time(); }

    // One frame: the player acts, then the clock moves on and the game runs.
    void frame(ScriptedPlayer* player);
    // Plays until an end screen shows or the game time limit is reached.
    Result play(ScriptedPlayer* player, std::uint64_t limitMilliseconds);

private:
    GameLoopFixture game_;
    unsigned seed_;
    std::string luaBeforeStart_;
    unsigned games_ = 0;
};

} // namespace Wyrmhollow::Testing
