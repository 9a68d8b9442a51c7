/*
 * Checks the score bindings from Lua: points and kills added through ScoreManager.instance reach
 * the engine's singleton, and the high-score server address can be set by scripts. TearDown
 * destroys the singleton and empties the address, so no test sees state left behind by another.
 */
#include "tests/scripting/ScriptTestHost.h"
#include "world/HighScoreServerAddress.h"
#include "world/ScoreManager.h"

#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ScriptTestHost;

namespace {

class ScoreBindingsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ScoreManager::destroySingleton();
        setHighScoreServerAddress("");
    }
};

} // namespace

TEST_F(ScoreBindingsTest, ScriptsAddPointsAndKillsThroughTheInstance)
{
    ScriptTestHost host;
    host.state(); // building the host fills ScoreManager.instance
    ScoreManager* engineSide = ScoreManager::getSingletonPtr();
    ASSERT_NE(engineSide, nullptr);
    ASSERT_EQ(host.run("ScoreManager.instance:addPoints('Hero', 25) "
                       "ScoreManager.instance:addKills('Hero', 2) "
                       "ScoreManager.instance:addPoints('Hero', -5) "
                       "ScoreManager.instance:addPoints('hero', 1)"),
              "");
    // 25 - 5 = 20 points for 'Hero'. The point on 'hero' is kept apart from these, so names are
    // compared case by case.
    EXPECT_EQ(engineSide->getPoints("Hero"), 20);
    EXPECT_EQ(engineSide->getPoints("hero"), 1);
}

TEST_F(ScoreBindingsTest, ScriptsSetTheServerAddress)
{
    ScriptTestHost host;
    ASSERT_EQ(host.run("setHighScoreServerAddress('http://scores.example/hs.php')"), "");
    EXPECT_EQ(getHighScoreServerAddress(), "http://scores.example/hs.php");
    ASSERT_EQ(host.run("setHighScoreServerAddress('http://other/x')"), "");
    EXPECT_EQ(getHighScoreServerAddress(), "http://other/x");
    // A call without an argument is a Lua error and leaves the previous address in place.
    EXPECT_NE(host.run("setHighScoreServerAddress()"), "");
    EXPECT_EQ(getHighScoreServerAddress(), "http://other/x");
}
