/*
 * Decides, tick by tick, whether a spawn point creates an object. An armed boss is created at
 * once. Otherwise, a type is drawn by weight once the interval, shifted by a random offset, has
 * passed since the last ordinary spawn and the count limit allows it. Time comes from one
 * process-wide clock function, an Ogre timer unless another is set. The script function
 * SetEnemyLevel sets the level of each created object.
 */
#include "world/SpawnList.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/ObjectManager.h"
#include "core/Utilities.h"
#include "scripting/ScriptManager.h"
#include "world/WorldManager.h"

#include <OgreMath.h>
#include <OgreStringConverter.h>
#include <OgreTimer.h>

namespace Wyrmhollow {

namespace {

SpawnList::Clock& clock()
{
    // Shared by every list; while it holds an empty function, now() falls back to the Ogre timer.
    static SpawnList::Clock instance;
    return instance;
}

std::uint64_t ogreMilliseconds()
{
    static Ogre::Timer timer;
    return timer.getMilliseconds();
}

// Has the scripts give the new object its level, and reads that level.
int levelOf(GameObject* object, bool boss)
{
    ScriptManager::getSingleton()->callFunction("SetEnemyLevel", object,
                                                WorldManager::getSingleton().dropPointsCleared(),
                                                boss);
    return object->getAttribute<int>(AttrLevel);
}

} // namespace

void SpawnList::setClock(Clock newClock)
{
    clock() = std::move(newClock);
}

std::uint64_t SpawnList::now()
{
    return clock() ? clock()() : ogreMilliseconds();
}

SpawnList::SpawnList() : timerStart_(now()) {}

void SpawnList::addSpawnType(const std::string& type, float weight)
{
    auto [it, added] = typeWeights_.try_emplace(type, weight);
    if (!added) {
        // Replacing a weight takes the old one out of the total: type A set to 2 and then to 5
        // leaves a total of 5, not 7.
        totalWeight_ -= it->second;
        it->second = weight;
    }
    totalWeight_ += weight;
}

void SpawnList::setSpawnRate(float milliseconds)
{
    spawnRate_ = milliseconds;
    // A new rate draws a first offset between 0 and the rate, so the first spawn may come early by
    // up to a whole interval.
    randomOffset_ = static_cast<int>(Ogre::Math::RangeRandom(0.0f, milliseconds));
}

std::string SpawnList::pickType(float r) const
{
    float sum = 0.0f;
    auto it = typeWeights_.begin();
    for (; it != typeWeights_.end(); ++it) {
        sum += it->second;
        // Sums weights in name order: with A = 1 and B = 3, r = 2.5 passes A at 1 and stops at B
        // at 4.
        if (sum >= r)
            return it->first;
    }
    // When rounding leaves r above the last sum, the last type is returned; with no types, an
    // empty name.
    return typeWeights_.empty() ? std::string() : typeWeights_.rbegin()->first;
}

GameObject* SpawnList::update()
{
    if (bossArmed_)
        return spawnBoss();
    // Added as floating point: a negative offset never wraps round into a
    // huge elapsed time.
    const double elapsed = static_cast<double>(getElapsed());
    // Example: rate 1000 with offset 300 spawns once 700 ms have passed; with offset -50 it waits
    // 1050 ms.
    if (elapsed + static_cast<double>(randomOffset_) < static_cast<double>(spawnRate_))
        return nullptr;
    // Only ordinary spawns count toward the limit; the boss path ignores both limit and interval.
    if (spawnCount_ != 0 && spawnCount_ == spawned_)
        return nullptr;
    if (typeWeights_.empty()) {
        if (!reportedEmpty_)
            log("Spawn list without spawn types: nothing spawned");
        reportedEmpty_ = true;
        return nullptr;
    }
    return spawnEnemy();
}

GameObject* SpawnList::spawnBoss()
{
    bossArmed_ = false;
    GameObject* boss = ObjectManager::getSingleton().createObject(bossType_);
    if (!boss) {
        log("Boss of type '" + bossType_ + "' was not created");
        return nullptr;
    }
    log("Created boss of level " + toString(levelOf(boss, true)));
    return boss;
}

GameObject* SpawnList::spawnEnemy()
{
    log("Spawn rate = " + Ogre::StringConverter::toString(spawnRate_));
    log("Spawn random factor = " + toString(randomOffset_));
    log("Spawned enemy at " + std::to_string(getElapsed()));

    const std::string type = pickType(Ogre::Math::RangeRandom(0.0f, totalWeight_));
    // Counted, and the timer restarted, before creation, so a type that fails to create still uses
    // up a spawn and an interval.
    ++spawned_;
    // After the first spawn, offsets lie within 10 percent of the rate either way.
    randomOffset_ = static_cast<int>(spawnRate_ * Ogre::Math::RangeRandom(-0.1f, 0.1f));
    timerStart_ = now();

    GameObject* enemy = ObjectManager::getSingleton().createObject(type);
    if (!enemy) {
        log("Enemy of type '" + type + "' was not created");
        return nullptr;
    }
    log("Created zombie of level " + toString(levelOf(enemy, false)));
    return enemy;
}

} // namespace Wyrmhollow
