// The shipped game played by the scripted player at game speed, one game per
// seed (each in a process of its own, as the game is made once a process):
// prints for each seed the ending, the waves cleared, the hero's lowest
// health, its points and the game time it took, then the medians and ranges.
// Waves come only once the player makes a beacon: a game in which the hero
// killed nothing fought no wave, and its figures tell nothing; so does a
// game that reported no result. Either makes the exit status 1.
//   bench_bot            ten seeds, 1 to 10
//   bench_bot <seed>     one game
// Runs on a display (xvfb-run).
#include "game/GameWiring.h"
#include "tests/content/BotGame.h"
#include "tests/content/ScriptedPlayer.h"
#include "world/GameStates.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::BotGame;
using Wyrmhollow::Testing::ScriptedPlayer;

namespace {

constexpr std::uint64_t PlayLimit = 30ull * 60 * 1000;

const char* endingOf(int state)
{
    switch (state) {
    case GAMESTATE_GAMECOMPLETED: return "game completed";
    case GAMESTATE_HERODEAD: return "hero dead";
    case GAMESTATE_BEACONDESTROYED: return "beacon destroyed";
    case GAMESTATE_PACKAGEMISSED: return "antidote missed";
    default: return "still running";
    }
}

int playOne(unsigned seed)
{
    const auto start = std::chrono::steady_clock::now();
    BotGame game(seed);
    ScriptedPlayer player(ScriptedPlayer::Plan::Win, seed);
    const BotGame::Result result = game.play(&player, PlayLimit);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // One line the ten-seed run reads back.
    std::printf("RESULT %u %d %d %d %d %.1f %.1f\n", seed, result.state, result.wavesCleared,
                result.lowestHitPoints, result.points, result.gameMilliseconds / 1000.0, wall);
    if (!result.errors.empty())
        std::printf("errors:\n%s", result.errors.c_str());
    if (result.points <= 0) {
        std::printf("the hero killed nothing: no wave was fought\n");
        return 1;
    }
    return 0;
}

struct Row
{
    unsigned seed = 0;
    int state = 0;
    int waves = 0;
    int lowest = 0;
    int points = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
};

void printSpread(const char* what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%-22s median %7.1f  range %7.1f .. %7.1f\n", what, values[values.size() / 2],
                values.front(), values.back());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        installGameWiring();
        return playOne(static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)));
    }
    std::vector<Row> rows;
    int unreported = 0;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        const std::string command = std::string("\"") + argv[0] + "\" " + std::to_string(seed) + " 2>/dev/null";
        FILE* child = popen(command.c_str(), "r");
        if (!child)
            return 1;
        char line[512];
        Row row;
        row.seed = seed;
        bool found = false;
        while (std::fgets(line, sizeof line, child)) {
            unsigned s = 0;
            if (std::sscanf(line, "RESULT %u %d %d %d %d %lf %lf", &s, &row.state, &row.waves, &row.lowest,
                            &row.points, &row.gameSeconds, &row.wallSeconds) == 7)
                found = true;
            else if (std::string(line).find("ERROR") != std::string::npos)
                std::printf("seed %u: %s", seed, line);
        }
        pclose(child);
        if (!found) {
            std::printf("seed %2u: the game did not report a result\n", seed);
            ++unreported;
            continue;
        }
        std::printf("seed %2u: %-16s waves cleared %d, lowest health %3d, points %4d, game time %6.1f s (%.1f s on the wall clock)\n",
                    seed, endingOf(row.state), row.waves, row.lowest, row.points, row.gameSeconds,
                    row.wallSeconds);
        std::fflush(stdout);
        rows.push_back(row);
    }
    if (rows.empty())
        return 1;
    std::vector<double> waves, lowest, points, game, wall;
    int completed = 0, withoutAKill = 0;
    for (const Row& row : rows) {
        waves.push_back(row.waves);
        lowest.push_back(row.lowest);
        points.push_back(row.points);
        withoutAKill += row.points <= 0;
        game.push_back(row.gameSeconds);
        wall.push_back(row.wallSeconds);
        completed += row.state == GAMESTATE_GAMECOMPLETED;
    }
    std::printf("%d of %zu games completed\n", completed, rows.size());
    printSpread("waves cleared", waves);
    printSpread("lowest health", lowest);
    printSpread("points", points);
    printSpread("game time (s)", game);
    printSpread("wall time (s)", wall);
    std::printf("%d games without a kill, %d without a result\n", withoutAKill, unreported);
    return withoutAKill == 0 && unreported == 0 ? 0 : 1;
}
