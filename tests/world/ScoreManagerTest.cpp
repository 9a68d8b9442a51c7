/*
 * Table-driven checks that ScoreManager keeps a point total per exact name, apart from kills, and
 * that destroying the singleton drops every score. Each case rebuilds the singleton, applies its
 * kills and then its points, and compares getPoints for one name. The fixture's TearDown destroys
 * the singleton, so no test sees another test's scores.
 */
#include "world/ScoreManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Wyrmhollow;

namespace {

class ScoreManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { ScoreManager::destroySingleton(); }
};

// One table row. what labels a failure, points and kills are applied in that order, and expected
// is what getPoints(asked) must return.
struct ScoreCase
{
    const char* what;
    std::vector<std::pair<std::string, int>> points;
    std::vector<std::pair<std::string, int>> kills;
    std::string asked;
    int expected;
};

} // namespace

TEST_F(ScoreManagerTest, PointsAddUpPerExactPlayerName)
{
    const std::vector<ScoreCase> cases{
        {"never added", {}, {}, "Hero", 0},
        {"one addition", {{"Hero", 10}}, {}, "Hero", 10},
        {"negative points subtract", {{"Hero", 10}, {"Hero", -3}}, {}, "Hero", 7},
        {"names differ in case", {{"Hero", 10}, {"hero", 5}}, {}, "hero", 5},
        {"other players do not count", {{"Ann", 40}, {"Hero", 2}}, {}, "Hero", 2},
        {"kills alone give no points", {}, {{"Hero", 3}}, "Hero", 0},
        {"kills leave points alone", {{"Hero", 8}}, {{"Hero", 3}}, "Hero", 8},
        {"kills first, then points", {{"Hero", 4}}, {{"Hero", 1}}, "Hero", 4},
        {"empty name is a name", {{"", 6}}, {}, "", 6},
    };
    for (const ScoreCase& c : cases) {
        // A fresh manager per row keeps the totals apart. Without it, "negative points subtract"
        // would read 10 + 10 - 3 = 17 after the previous row's 10.
        ScoreManager::destroySingleton();
        ScoreManager& scores = ScoreManager::getSingleton();
        // Kills always go in before points, so the rows check that earlier kills do not change
        // later point sums.
        for (const auto& [name, kills] : c.kills)
            scores.addKills(name, kills);
        for (const auto& [name, points] : c.points)
            scores.addPoints(name, points);
        EXPECT_EQ(scores.getPoints(c.asked), c.expected) << c.what;
    }
}

TEST_F(ScoreManagerTest, ARestartForgetsEveryScore)
{
    ScoreManager::getSingleton().addPoints("Hero", 120);
    ScoreManager::getSingleton().addKills("Hero", 4);
    ScoreManager::getSingleton().addPoints("Ann", 30);
    ScoreManager::destroySingleton();
    // After destroySingleton the pointer accessor is null. The next getSingleton builds a new,
    // empty manager, which is why both names read 0.
    EXPECT_EQ(ScoreManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(ScoreManager::getSingleton().getPoints("Hero"), 0);
    EXPECT_EQ(ScoreManager::getSingleton().getPoints("Ann"), 0);
}
