#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Wyrmhollow {

class GameObject;

// The weighted table of enemy types of one spawn point, with its spawn
// interval, an optional limit on ordinary spawns and an optional boss.
// Made by a script and adopted by the spawn point; the spawn component
// deletes it when the point leaves the component.
class SpawnList
{
public:
    // Milliseconds of a running clock. All lists read the one clock set here
    // (by default a process-wide Ogre timer); tests install their own.
    using Clock = std::function<std::uint64_t()>;
    static void setClock(Clock clock);
    static std::uint64_t now();

    SpawnList();

    // Adds a type or replaces its weight.
    void addSpawnType(const std::string& type, float weight);
    // The greatest number of ordinary spawns; 0 means no limit.
    void setSpawnCount(int count) { spawnCount_ = count; }
    int getSpawnCount() const { return spawnCount_; }
    // The interval in milliseconds; the next interval is shortened by a
    // random amount between 0 and the whole rate.
    void setSpawnRate(float milliseconds);
    float getSpawnRate() const { return spawnRate_; }
    void setBoss(const std::string& type) { bossType_ = type; }
    // The next tick creates the boss.
    void armBoss() { bossArmed_ = true; }

    // The spawn tick: the boss when armed; otherwise a type picked by weight
    // once the interval (with its offset) has passed and the limit allows.
    // Returns the created object, or null when nothing was created.
    GameObject* update();

    int getSpawned() const { return spawned_; }
    int getRandomOffset() const { return randomOffset_; }
    bool isBossArmed() const { return bossArmed_; }
    float getTotalWeight() const { return totalWeight_; }
    // Milliseconds since construction or the last ordinary spawn.
    std::uint64_t getElapsed() const { return now() - timerStart_; }
    // The type the walk by weight picks for r in [0, total weight].
    std::string pickType(float r) const;

private:
    GameObject* spawnBoss();
    GameObject* spawnEnemy();

    int spawnCount_ = 0;
    int spawned_ = 0;
    float totalWeight_ = 0.0f;
    float spawnRate_ = 1000.0f;
    std::string bossType_;
    bool bossArmed_ = false;
    std::map<std::string, float> typeWeights_;
    std::uint64_t timerStart_;
    int randomOffset_ = 0;
    bool reportedEmpty_ = false;
};

} // namespace Wyrmhollow
