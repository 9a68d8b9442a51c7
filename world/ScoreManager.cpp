/*
 * Keeps running points and kills per player name in a map, where adding creates a zeroed entry and
 * reading never inserts one.
 */
#include "world/ScoreManager.h"

namespace Wyrmhollow {

void ScoreManager::addPoints(const std::string& name, int points)
{
    // operator[] inserts a PlayerScore with both counts at 0 on the first add for a name.
    scores_[name].points += points;
}

void ScoreManager::addKills(const std::string& name, int kills)
{
    scores_[name].kills += kills;
}

int ScoreManager::getPoints(const std::string& name) const
{
    auto found = scores_.find(name);
    return found == scores_.end() ? 0 : found->second.points;
}

} // namespace Wyrmhollow
