// Restarts from every state leave nothing of the old game behind: twenty of
// them in one process hold the counts of what a game makes steady (and,
// under the sanitizers, free everything they made).
#include "tests/game/GameCensus.h"
#include "game/GameLoop.h"
#include "graphics/DecalManager.h"
#include "tests/game/GameLoopFixture.h"
#include "world/GameStates.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::Census;
using Wyrmhollow::Testing::GameLoopFixture;
using Wyrmhollow::Testing::censusOf;

namespace {

struct Departure
{
    const char* state;
    std::function<void(GameLoopFixture&)> reach;
};

std::size_t particleSystems(GameLoopFixture& game)
{
    return game.loop().getSceneManager()->getMovableObjects("ParticleSystem").size();
}

void playAndEndWith(GameLoopFixture& game, int state)
{
    game.playUntilRunning();
    for (int i = 0; i < 3; ++i)
        game.frame();
    game.loop().setNextState(state);
    game.frame();
    game.frame();
}

TEST(RestartTest, TwentyRestartsFromEveryStateLeaveNothingBehind)
{
    GameLoopFixture game;
    const std::vector<Departure> departures = {
        {"main menu", [](GameLoopFixture& g) { g.frame(); }},
        {"paused", [](GameLoopFixture& g) { playAndEndWith(g, GAMESTATE_PAUSED); }},
        {"hero dead", [](GameLoopFixture& g) { playAndEndWith(g, GAMESTATE_HERODEAD); }},
        {"beacon destroyed", [](GameLoopFixture& g) { playAndEndWith(g, GAMESTATE_BEACONDESTROYED); }},
        {"package missed", [](GameLoopFixture& g) { playAndEndWith(g, GAMESTATE_PACKAGEMISSED); }},
        {"game completed", [](GameLoopFixture& g) { playAndEndWith(g, GAMESTATE_GAMECOMPLETED); }},
        {"a fight's effects",
         [](GameLoopFixture& g) {
             g.playUntilRunning();
             // An explosion with its mark, a zombie's blood, a shot and a
             // hit on the hero (whose red flash is still on at the restart).
             g.runLua(
                 "local hero = ObjectManager.instance:getObject(0)"
                 " Weapons_Explode(Vector3(5, 0, 5), 5, 50, 90)"
                 " Effects_Show('Blood', Vector3(2, 1, 2))"
                 " Effects_EnemyDied(hero)"
                 " Weapons_Trigger(hero, enum.WEAPON_SEMIAUTOMATIC)"
                 " Hero_Attack_Target(nil, hero)");
             g.frame();
             // What the restart must clear away is there.
             EXPECT_GT(particleSystems(g), 0u);
             EXPECT_GT(DecalManager::getSingleton().getDecals().size(), 0u);
         }},
        {"credits",
         [](GameLoopFixture& g) {
             g.loop().setNextState(GAMESTATE_CREDITS);
             for (int i = 0; i < 3; ++i)
                 g.frame();
         }},
    };

    Census baseline;
    for (int restart = 0; restart < 20; ++restart) {
        const Departure& from = departures[restart % departures.size()];
        from.reach(game);
        ASSERT_FALSE(HasFatalFailure()) << "from " << from.state;
        game.loop().setNextState(GAMESTATE_DESTROY);
        ASSERT_TRUE(game.frame()) << "from " << from.state;
        ASSERT_EQ(game.loop().getCurrentState(), GAMESTATE_MAINMENU) << "from " << from.state;
        game.frame();
        // No effect of a fight is left on screen: no particles, no marks.
        EXPECT_EQ(particleSystems(game), 0u) << "from " << from.state;
        EXPECT_EQ(DecalManager::getSingleton().getDecals().size(), 0u) << "from " << from.state;
        Census census = censusOf(game);
        // The first round may load what stays cached for the process
        // (level meshes and materials); from the second on nothing grows.
        if (restart + 1 == static_cast<int>(departures.size())) {
            baseline = census;
            continue;
        }
        if (baseline.empty())
            continue;
        for (const auto& [what, count] : census)
            EXPECT_EQ(count, baseline[what]) << what << " after restart " << restart + 1 << " from "
                                             << from.state;
    }
    ASSERT_FALSE(baseline.empty());
}

} // namespace
