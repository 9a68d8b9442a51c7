#pragma once
#include "core/Singleton.h"

#include <map>
#include <string>

namespace Wyrmhollow {

// The points and kills of each player of the running game, by player name
// (exact, case-sensitive text). Main thread only. Nothing is kept on disk:
// destroySingleton (every game restart) forgets all scores.
class ScoreManager : public Singleton<ScoreManager>
{
    friend class Singleton<ScoreManager>;

public:
    struct PlayerScore
    {
        int points = 0;
        int kills = 0;
    };

    ScoreManager(const ScoreManager&) = delete;
    ScoreManager& operator=(const ScoreManager&) = delete;

    // A name not yet present starts at 0 points and 0 kills; negative
    // amounts subtract.
    void addPoints(const std::string& name, int points);
    void addKills(const std::string& name, int kills);

    // The name's points; 0 for a name never added (which stays absent).
    int getPoints(const std::string& name) const;

private:
    ScoreManager() = default;
    ~ScoreManager() = default;

    std::map<std::string, PlayerScore> scores_;
};

} // namespace Wyrmhollow
