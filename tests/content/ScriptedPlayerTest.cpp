// The shipped game played to each of its four endings by a scripted player
// at game speed: a player that fights every wave and picks up what drops
// wins it; one that stands at the beacon without fighting dies there; one
// that walks away from the beacon loses it; one that leaves the antidote
// lying misses it. Each ending shows its own end screen title.
#include "tests/content/BotGame.h"
#include "tests/content/ScriptedPlayer.h"
#include "world/GameStates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::BotGame;
using Wyrmhollow::Testing::ScriptedPlayer;

namespace {

// Far longer than any of these games lasts in game time.
constexpr std::uint64_t PlayLimit = 30ull * 60 * 1000;
// The suburb's drop points: each is the beacon of one wave.
constexpr int Waves = 4;

struct Ending
{
    const char* name;
    ScriptedPlayer::Plan plan;
    unsigned seed;
    int state;
    const char* title;
    int minWaves; // waves cleared at least
    int maxWaves; // and at most
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class ScriptedPlayerEnding : public ::testing::TestWithParam<Ending>
{
};

TEST_P(ScriptedPlayerEnding, ReachesItsEndScreen)
{
    const Ending& ending = GetParam();
    BotGame game(ending.seed);
    ASSERT_FALSE(HasFatalFailure());
    ScriptedPlayer player(ending.plan, ending.seed);
    const BotGame::Result result = game.play(&player, PlayLimit);
    std::printf("%s (seed %u): state %d \"%s\", waves cleared %d, lowest health %d, game time %.1f s\n",
                ending.name, ending.seed, result.state, result.title.c_str(), result.wavesCleared,
                result.lowestHitPoints, result.gameMilliseconds / 1000.0);
    EXPECT_EQ(result.state, ending.state) << "waves cleared " << result.wavesCleared
                                          << ", lowest health " << result.lowestHitPoints;
    EXPECT_EQ(result.title, ending.title);
    EXPECT_GE(result.wavesCleared, ending.minWaves);
    EXPECT_LE(result.wavesCleared, ending.maxWaves);
    EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    Suburb, ScriptedPlayerEnding,
    ::testing::Values(
        Ending{"FightingPlayerWins", ScriptedPlayer::Plan::Win, 1, GAMESTATE_GAMECOMPLETED,
               "Game completed!", Waves, Waves},
        Ending{"FightingPlayerWinsAnotherGame", ScriptedPlayer::Plan::Win, 2,
               GAMESTATE_GAMECOMPLETED, "Game completed!", Waves, Waves},
        Ending{"PlayerStandingAtTheBeaconDies", ScriptedPlayer::Plan::StandAtBeacon, 3,
               GAMESTATE_HERODEAD, "You died!", 0, 0},
        Ending{"PlayerLeavingTheBeaconLosesIt", ScriptedPlayer::Plan::LeaveBeacon, 4,
               GAMESTATE_BEACONDESTROYED, "Beacon was destroyed!", 0, 0},
        Ending{"PlayerLeavingTheAntidoteMissesIt", ScriptedPlayer::Plan::SkipAntidote, 5,
               GAMESTATE_PACKAGEMISSED, "Failed to get the antidote on time!", Waves, Waves}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

} // namespace
